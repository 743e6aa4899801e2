// The offscreen context. Surfaceless EGL needs a config chosen with EGL_SURFACE_TYPE 0: the
// default asks for a window surface, matches nothing, and every GL call then silently does
// nothing, so each step is checked.

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/core/failure.h"
#include "platform/render/gl.h"
#include "platform/render/gl_context.h"

namespace platform {

namespace {

class EglContext final : public GlContext {
 public:
  EglContext() {
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_platform_display) throw Failure("EGL has no eglGetPlatformDisplayEXT");
    display_ = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY) throw Failure("no surfaceless EGL display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display_, &major, &minor)) throw Failure("EGL cannot be initialised");
    if (!eglBindAPI(EGL_OPENGL_API)) fail("EGL cannot bind OpenGL");
    const EGLint attributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                                 EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display_, attributes, &config, 1, &count) || count < 1)
      fail("no EGL config for an offscreen OpenGL context");
    const EGLint context_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                         EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, context_attributes);
    if (context_ == EGL_NO_CONTEXT) fail("no OpenGL 3.3 core context");
    make_current();
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name || !*name) fail("the OpenGL context does not answer");
    renderer_ = name;
  }
  // The display stays initialised for the process (EGL hands out the same one to every later
  // context): terminating it unloads Mesa's driver, which leaves its own allocations behind.
  ~EglContext() override {
    if (context_ != EGL_NO_CONTEXT) {
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display_, context_);
    }
  }
  void make_current() override {
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
      throw Failure("the offscreen OpenGL context cannot be made current");
  }
  std::string renderer_name() const override { return renderer_; }

 private:
  [[noreturn]] void fail(const std::string& why) { throw Failure(why); }

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  std::string renderer_;
};

}  // namespace

std::unique_ptr<GlContext> make_offscreen_context() { return std::make_unique<EglContext>(); }

}  // namespace platform
