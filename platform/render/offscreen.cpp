/*
 * Pairs the GL renderer with an offscreen context; false postpones screen drawing until a read.
 */
#include "platform/render/offscreen.h"

#include "platform/render/gl_context.h"
#include "platform/render/gl_renderer.h"

namespace platform {

std::unique_ptr<RenderBackend> make_offscreen_renderer() {
  return std::make_unique<GlRenderer>(make_offscreen_context(), false);
}

}  // namespace platform
