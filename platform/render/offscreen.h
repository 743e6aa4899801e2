#pragma once
// The renderer of headless runs: OpenGL on an offscreen context (EGL, no display).

#include <memory>

#include "platform/render/render_backend.h"

namespace platform {

// Throws Failure when no OpenGL context can be made.
std::unique_ptr<RenderBackend> make_offscreen_renderer();

}  // namespace platform
