#include "platform/desktop/window.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/app.h"
#include "platform/ar/device.h"
#include "platform/core/failure.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_renderer.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_system.h"

namespace platform {

namespace {

constexpr float kWalkSpeed = 1.2f;   // metres per second
constexpr float kRiseSpeed = 0.6f;
constexpr float kTurnSpeed = 60.0f;  // degrees per second
constexpr Insets kNotch{.top = 130.0f, .bottom = 70.0f, .left = 0.0f, .right = 0.0f};

class SdlContext final : public GlContext {
 public:
  SdlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
  void make_current() override { SDL_GL_MakeCurrent(window_, context_); }
  std::string renderer_name() const override {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
  }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

}  // namespace

DesktopWindow::DesktopWindow(App& app) : app_(app) {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw Failure(std::string("no display for the window: ") + SDL_GetError());
  // Without a display SDL falls back to drawing nowhere; a window nobody sees is no use unless
  // asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
    SDL_Quit();
    throw Failure("no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  landscape_ = app.screen().landscape();
  SDL_Rect usable{0, 0, 1280, 1000};
  SDL_GetDisplayUsableBounds(0, &usable);
  const float fit = std::min(0.9f * static_cast<float>(usable.h) / 2340.0f, 0.9f * static_cast<float>(usable.w) / 2340.0f * 2.0f);
  const float scale = std::clamp(fit, 0.2f, 1.0f);
  window_width_ = static_cast<int>(static_cast<float>(app.screen().width()) * scale);
  window_height_ = static_cast<int>(static_cast<float>(app.screen().height()) * scale);
  window_ = SDL_CreateWindow("Rescue AR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window_width_, window_height_,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    SDL_Quit();
    throw Failure(std::string("the window cannot be opened: ") + SDL_GetError());
  }
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) {
    SDL_DestroyWindow(window_);
    SDL_Quit();
    throw Failure(std::string("no OpenGL 3.3 context for the window: ") + SDL_GetError());
  }
  SDL_GL_SetSwapInterval(1);
  auto renderer = std::make_unique<GlRenderer>(std::make_unique<SdlContext>(window_, gl_), true);
  renderer_ = renderer.get();
  renderer_->overlay = [this] { help(); };
  app_.set_renderer(std::move(renderer));
  app_.clock().set_measured();
  app_.log().info("The window shows the phone's screen at " + std::to_string(window_width_) + " x " +
                  std::to_string(window_height_) + " pixels (OpenGL: " + renderer_->renderer_name() + "); F1 shows the controls");
  last_ticks_ = SDL_GetTicks64();
}

DesktopWindow::~DesktopWindow() {
  // The renderer's GL objects go with the App's renderer, before the context.
  app_.set_renderer(std::make_unique<NullRenderer>());
  SDL_GL_DeleteContext(gl_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

Vec2 DesktopWindow::to_screen(int x, int y) const {
  const Vec2 size = app_.screen().size();
  return {static_cast<float>(x) / static_cast<float>(window_width_) * size.x,
          (1.0f - static_cast<float>(y) / static_cast<float>(window_height_)) * size.y};
}

void DesktopWindow::fit_to_screen() {
  if (app_.screen().landscape() == landscape_) return;
  landscape_ = app_.screen().landscape();
  std::swap(window_width_, window_height_);
  SDL_SetWindowSize(window_, window_width_, window_height_);
}

bool DesktopWindow::pump() {
  fit_to_screen();
  Input& input = app_.input();
  const bool typing = app_.ui().focused() != nullptr;
  if (typing != text_input_) {
    text_input_ = typing;
    if (typing) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          window_width_ = e.window.data1;
          window_height_ = e.window.data2;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        mouse_down_ = true;
        second_finger_ = (SDL_GetModState() & KMOD_CTRL) != 0;
        input.finger_down(0, to_screen(e.button.x, e.button.y));
        if (second_finger_) input.finger_down(1, app_.screen().size() - to_screen(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (!mouse_down_) break;
        input.finger_move(0, to_screen(e.motion.x, e.motion.y));
        if (second_finger_) input.finger_move(1, app_.screen().size() - to_screen(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !mouse_down_) break;
        mouse_down_ = false;
        input.finger_up(0, to_screen(e.button.x, e.button.y));
        if (second_finger_) input.finger_up(1, app_.screen().size() - to_screen(e.button.x, e.button.y));
        second_finger_ = false;
        break;
      case SDL_TEXTINPUT:
        if (text_input_) input.type_text(e.text.text);
        break;
      case SDL_KEYDOWN:
        if ((e.key.keysym.mod & KMOD_CTRL) && e.key.keysym.sym == SDLK_q) return false;
        if (!e.key.repeat || e.key.keysym.sym == SDLK_BACKSPACE) key(e.key.keysym.sym, true);
        break;
      case SDL_KEYUP: key(e.key.keysym.sym, false); break;
      default: break;
    }
  }
  const std::uint64_t now = SDL_GetTicks64();
  move_phone(static_cast<double>(now - last_ticks_) / 1000.0);
  last_ticks_ = now;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  renderer_->set_output_size(w, h);
  return true;
}

void DesktopWindow::key(int keycode, bool down) {
  if (text_input_) {
    if (!down) return;
    if (keycode == SDLK_BACKSPACE) app_.input().press_backspace();
    if (keycode == SDLK_RETURN || keycode == SDLK_ESCAPE)
      if (InputField* field = app_.ui().focused()) field->end_edit();
    return;
  }
  const int v = down ? 1 : 0;
  switch (keycode) {
    case SDLK_w: walk_ = v; break;
    case SDLK_s: walk_ = -v; break;
    case SDLK_d: strafe_ = v; break;
    case SDLK_a: strafe_ = -v; break;
    case SDLK_SPACE: rise_ = v; break;
    case SDLK_c: rise_ = -v; break;
    case SDLK_q: turn_ = v; break;
    case SDLK_e: turn_ = -v; break;
    case SDLK_r: tilt_ = v; break;
    case SDLK_f: tilt_ = -v; break;
    case SDLK_F1:
      if (down) show_help_ = !show_help_;
      break;
    case SDLK_n:
      if (down) {
        notch_ = !notch_;
        app_.screen().set_safe_area_insets(notch_ ? kNotch : Insets{});
      }
      break;
    default: break;
  }
}

void DesktopWindow::move_phone(double seconds) {
  const float t = static_cast<float>(std::min(seconds, 0.1));
  if (walk_ || strafe_ || rise_) app_.device().move(walk_ * kWalkSpeed * t, strafe_ * kWalkSpeed * t, rise_ * kRiseSpeed * t);
  if (turn_ || tilt_) app_.device().turn(turn_ * kTurnSpeed * t, tilt_ * kTurnSpeed * t);
}

void DesktopWindow::present() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  renderer_->present(0, 0, w, h);
  SDL_GL_SwapWindow(window_);
}

void DesktopWindow::help() {
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  if (notch_) {
    // The covered parts, as a phone's notch and rounded bottom corners would leave them.
    const Rect safe = app_.screen().safe_area();
    const Vec2 screen = app_.screen().size();
    const float sx = size.x / screen.x, sy = size.y / screen.y;
    const float top = (screen.y - (safe.y + safe.height)) * sy, bottom = safe.y * sy;
    const float left = safe.x * sx, right = (screen.x - (safe.x + safe.width)) * sx;
    const ImU32 black = IM_COL32(0, 0, 0, 230);
    if (top > 0) draw->AddRectFilled({size.x * 0.3f, 0}, {size.x * 0.7f, top}, black, top * 0.5f, ImDrawFlags_RoundCornersBottom);
    if (left > 0) draw->AddRectFilled({0, size.y * 0.35f}, {left, size.y * 0.65f}, black, left * 0.5f, ImDrawFlags_RoundCornersRight);
    if (right > 0) draw->AddRectFilled({size.x - right, size.y * 0.35f}, {size.x, size.y * 0.65f}, black, right * 0.5f, ImDrawFlags_RoundCornersLeft);
    if (bottom > 0) draw->AddRectFilled({size.x * 0.35f, size.y - bottom * 0.5f}, {size.x * 0.65f, size.y}, black, 4.0f);
  }
  if (!show_help_) return;
  ImGui::SetNextWindowPos({size.x * 0.05f, size.y * 0.25f});
  ImGui::SetNextWindowBgAlpha(0.85f);
  ImGui::Begin("Controls (F1)", nullptr,
               ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
  for (const char* line : {"Mouse: finger 0 (press, drag, release)", "Ctrl + mouse: a second finger, mirrored",
                           "                through the centre (pinch, twist)",
                           "W / S: walk forward / back", "A / D: step left / right", "Space / C: raise / lower the phone",
                           "Q / E: turn left / right", "R / F: tilt up / down",
                           "Typing: into the input field that has the focus", "N: notch-shaped safe area on / off",
                           "F1: this help", "Ctrl + Q or closing the window: quit"})
    ImGui::TextUnformatted(line);
  ImGui::End();
}

}  // namespace platform
