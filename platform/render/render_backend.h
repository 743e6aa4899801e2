#pragma once
// What the App asks of its renderer. The OpenGL renderer (platform/render/) draws for real; the
// null renderer, for logic tests, draws nothing and reads back black pictures.

#include "platform/render/texture.h"

namespace platform {

class App;
class RenderTexture;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Step 9 of the frame: cameras into their targets, then the screen.
  virtual void render(App& app) = 0;
  // What a camera last rendered into `texture`; `out` is resized, filled (one copy) and marked
  // changed, so that a raw image showing it shows the new picture.
  virtual void read_pixels(App& app, const RenderTexture& texture, Texture& out) = 0;
  // The screen as the current frame shows it, in the same way.
  virtual void read_screen(App& app, Texture& out) = 0;
};

class NullRenderer final : public RenderBackend {
 public:
  void render(App&) override {}
  void read_pixels(App& app, const RenderTexture& texture, Texture& out) override;
  void read_screen(App& app, Texture& out) override;
};

}  // namespace platform
