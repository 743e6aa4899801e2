#include "platform/render/offscreen.h"

namespace platform {

std::unique_ptr<RenderBackend> make_offscreen_renderer() { return std::make_unique<NullRenderer>(); }

}  // namespace platform
