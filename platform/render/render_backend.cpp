#include "platform/render/render_backend.h"

#include "platform/core/app.h"
#include "platform/render/camera.h"

namespace platform {

namespace {
void black(Picture& out, int width, int height) {
  out.width = width;
  out.height = height;
  out.bgra.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}
}  // namespace

void NullRenderer::read_pixels(App&, const RenderTexture& texture, Picture& out) {
  black(out, texture.width(), texture.height());
}

void NullRenderer::read_screen(App& app, Picture& out) { black(out, app.screen().width(), app.screen().height()); }

}  // namespace platform
