#pragma once
// The OpenGL context the renderer draws with: offscreen (EGL, no display) or a window's.

#include <memory>
#include <string>

namespace platform {

class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual void make_current() = 0;
  // GL_RENDERER, for messages.
  virtual std::string renderer_name() const = 0;
};

// A surfaceless OpenGL 3.3 core context through Mesa's EGL; throws Failure when none can be made.
std::unique_ptr<GlContext> make_offscreen_context();

}  // namespace platform
