#pragma once
// What the App asks of its renderer. The OpenGL renderer (platform/render/) draws for real; the
// null renderer, for logic tests, draws nothing and reads back black pictures.

#include <cstdint>
#include <vector>

namespace platform {

class App;
class RenderTexture;

// A picture read back from the GPU: 8-bit blue, green, red, alpha; rows from the top down.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Step 9 of the frame: cameras into their targets, then the screen.
  virtual void render(App& app) = 0;
  // What a camera last rendered into `texture`; `out` is resized and filled (one copy).
  virtual void read_pixels(App& app, const RenderTexture& texture, Picture& out) = 0;
  // The screen as the current frame shows it.
  virtual void read_screen(App& app, Picture& out) = 0;
};

class NullRenderer final : public RenderBackend {
 public:
  void render(App&) override {}
  void read_pixels(App& app, const RenderTexture& texture, Picture& out) override;
  void read_screen(App& app, Picture& out) override;
};

}  // namespace platform
