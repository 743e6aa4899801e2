/*
 * Both read-backs go through one helper that sizes the picture, zeroes it and marks it changed, so
 * neither depends on anything having been rendered.
 */
#include "platform/render/render_backend.h"

#include <algorithm>

#include "platform/core/app.h"
#include "platform/render/camera.h"

namespace platform {

namespace {
void black(Texture& out, int width, int height) {
  out.resize(width, height);
  // Alpha is zeroed with the colours.
  std::fill(out.bgra.begin(), out.bgra.end(), std::uint8_t{0});
  out.changed();
}
}  // namespace

void NullRenderer::read_pixels(App&, const RenderTexture& texture, Texture& out, PixelOrder) {
  black(out, texture.width(), texture.height());
}

void NullRenderer::read_screen(App& app, Texture& out) { black(out, app.screen().width(), app.screen().height()); }

}  // namespace platform
