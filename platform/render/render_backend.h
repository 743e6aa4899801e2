#pragma once
// What the App asks of its renderer. The OpenGL renderer (platform/render/) draws for real; the
// null renderer, for logic tests, draws nothing and reads back black pictures.

#include "platform/render/texture.h"

namespace platform {

class App;
class RenderTexture;

// The order a read-back writes a picture's pixels in.
enum class PixelOrder {
  // Rows from the top of the picture down, each from left to right: the picture as it is.
  top_down,
  // The picture turned half way round: rows from the bottom up, each from right to left (the last
  // pixel comes first), as a video frame that carries a rotation of 180 is pushed.
  turned_half_way,
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Step 9 of the frame: cameras into their targets, then the screen.
  virtual void render(App& app) = 0;
  // What a camera last rendered into `texture`, in `order`; `out` is resized, filled and marked
  // changed, so that a raw image showing it shows the new picture. A renderer keeps each target in
  // the order it was last read in, so that reading it again in that order is one copy.
  virtual void read_pixels(App& app, const RenderTexture& texture, Texture& out, PixelOrder order) = 0;
  void read_pixels(App& app, const RenderTexture& texture, Texture& out) {
    read_pixels(app, texture, out, PixelOrder::top_down);
  }
  // The screen as the current frame shows it, in the same way.
  virtual void read_screen(App& app, Texture& out) = 0;
};

class NullRenderer final : public RenderBackend {
 public:
  using RenderBackend::read_pixels;
  void render(App&) override {}
  // Black in either order.
  void read_pixels(App& app, const RenderTexture& texture, Texture& out, PixelOrder order) override;
  void read_screen(App& app, Texture& out) override;
};

}  // namespace platform
