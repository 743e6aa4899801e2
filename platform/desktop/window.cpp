#include "platform/desktop/window.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/core/app.h"
#include "platform/ar/device.h"
#include "platform/core/failure.h"
#include "platform/desktop/display.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_renderer.h"
#include "platform/ui/ui_system.h"

namespace platform {

namespace {

constexpr float kWalkSpeed = 1.2f;   // metres per second
constexpr float kRiseSpeed = 0.6f;
constexpr float kTurnSpeed = 60.0f;  // degrees per second
// Between the phones of the cast demo, in screen pixels (a phone is 1080 wide).
constexpr float kPhoneGap = 60.0f;

// Lends the window's context to a renderer without owning it: every phone's renderer gets one of
// these for the same window and context, and DesktopWindow deletes both.
class SdlContext final : public GlContext {
 public:
  SdlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
  void make_current() override { SDL_GL_MakeCurrent(window_, context_); }
  std::string renderer_name() const override {
    // glGetString gives null when no context is current.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
  }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

PixelRect usable_bounds(SDL_Window* window) {
  // These values remain when SDL cannot tell the bounds, as the result of the call is not looked
  // at.
  SDL_Rect r{0, 0, 1280, 1000};
  // Before the window exists, null selects display 0; the negative index SDL returns on an error
  // becomes 0 too.
  SDL_GetDisplayUsableBounds(window ? std::max(SDL_GetWindowDisplayIndex(window), 0) : 0, &r);
  return {r.x, r.y, r.w, r.h};
}

Borders borders(SDL_Window* window) {
  Borders b;
  // Where the window system does not tell the borders, they count as zero.
  if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return {};
  return b;
}

double refresh_rate(SDL_Window* window) {
  SDL_DisplayMode mode{};
  // The 0 returned on failure is turned into 60 Hz by FramePacer::set_rate.
  if (SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(window), 0), &mode) != 0) return 0.0;
  return mode.refresh_rate;
}

// At least 1, so a tiny scale cannot ask for a window without width or height: 0.3 rounds to 0 and
// gives 1.
int whole(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

}  // namespace

DesktopWindow::DesktopWindow(std::vector<App*> apps, ScriptRecorder* recorder) : recorder_(recorder) {
  for (App* app : apps) panes_.push_back({app});
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  open_display();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  fitted_ = screen();
  const float scale = first_scale(fitted_, usable_bounds(nullptr));
  const int width = whole(fitted_.x * scale), height = whole(fitted_.y * scale);
  // Several phones: the title names them from left to right.
  std::string title = "Rescue AR";
  for (std::size_t i = 0; panes_.size() > 1 && i < panes_.size(); ++i)
    title += (i ? " | " : ": ") + panes_[i].app->name();
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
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
  const bool vsync = SDL_GL_SetSwapInterval(1) == 0;
  pacer_.set_rate(refresh_rate(window_));
  // SDL starts with text input on; it is on while an input field has the focus.
  SDL_StopTextInput();
  // Each phone draws with a renderer of its own (its own textures, its own UI frame) into the
  // window's one context.
  for (Pane& pane : panes_) {
    auto renderer = std::make_unique<GlRenderer>(std::make_unique<SdlContext>(window_, gl_), true);
    pane.renderer = renderer.get();
    pane.renderer->overlay = [this, &pane] {
      help(pane);
      saving_banner(pane);
    };
    pane.app->set_renderer(std::move(renderer));
    // A recording replays at the fixed step: the deltas a measured clock takes are in no script.
    if (!recorder_) pane.app->clock().set_measured();
  }
  if (recorder_) {
    std::ostringstream step;
    step << app().clock().fixed_step();
    app().log().info("Recording the session to '" + recorder_->file().string() + "'; the game clock runs at the fixed step (" +
                     step.str() + " s a frame)");
  }
  const std::string shown = panes_.size() == 1 ? "the phone's screen" : std::to_string(panes_.size()) + " phones side by side";
  app().log().info("The window shows " + shown + " at " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels (OpenGL: " + panes_.front().renderer->renderer_name() + "); F1 shows the controls");
  app().log().info("The window paces its frames to the display's " + std::to_string(std::lround(pacer_.rate())) + " Hz" +
                   (vsync ? " (vsync)" : " (no vsync: it sleeps between frames)"));
  last_ticks_ = SDL_GetTicks64();
}

DesktopWindow::~DesktopWindow() {
  // The renderer's GL objects go with the App's renderer, before the context.
  for (Pane& pane : panes_) pane.app->set_renderer(std::make_unique<NullRenderer>());
  // The context goes before its window, and SDL itself last.
  SDL_GL_DeleteContext(gl_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

// The sizes come in the order of panes_, so an index into pictures is also an index into panes_,
// as picture and mouse_down rely on.
std::vector<Vec2> DesktopWindow::screens() const {
  std::vector<Vec2> sizes;
  for (const Pane& pane : panes_) sizes.push_back(pane.app->screen().size());
  return sizes;
}

Vec2 DesktopWindow::screen() const { return side_by_side_size(screens(), kPhoneGap); }

std::vector<PixelRect> DesktopWindow::pictures(int width, int height) const {
  return side_by_side(screens(), kPhoneGap, width, height);
}

PixelRect DesktopWindow::picture() const {
  // Uses the window's own units, in which SDL reports the mouse. On a high-density display these
  // differ from the drawable pixels that present works in.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return pictures(w, h)[active_];
}

// A turn to landscape (or back) gives the window the screen's new proportions at the scale it
// showed the screen at, inside the display it is on.
void DesktopWindow::fit_to_screen() {
  const Vec2 screen = this->screen();
  // Acts on a change of the phones' screens alone, so a size the user has dragged the window to is
  // left as it is.
  if (screen == fitted_) return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  // A screen 1080 wide whose picture is 540 wide gives 0.5; turned to 2400 x 1080, it asks for
  // 1200 x 540 before place_window takes the display's bounds and the borders into account.
  const float scale = static_cast<float>(letterbox(fitted_, w, h).width) / fitted_.x;
  const PixelRect placed = place_window(screen, scale, {x, y, w, h}, usable_bounds(window_), borders(window_));
  SDL_SetWindowSize(window_, placed.width, placed.height);
  SDL_SetWindowPosition(window_, placed.x, placed.y);
  fitted_ = screen;
}

void DesktopWindow::mouse_down(int x, int y) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const auto shown = pictures(w, h);
  std::optional<Vec2> at;
  // Stops at the first phone whose picture holds the point. That phone must become active before
  // the press is sent, since touch goes to the active one.
  for (std::size_t i = 0; i < panes_.size() && !at; ++i) {
    at = picture_to_screen(Vec2(static_cast<float>(x), static_cast<float>(y)), shown[i], panes_[i].app->screen().size());
    if (at && i != active_) {
      // The keys' movement belongs to the phone that had them; the new one starts still.
      walk_ = strafe_ = rise_ = turn_ = tilt_ = 0;
      active_ = i;
    }
  }
  if (!at) return;  // on the bars beside the screens
  const Vec2 screen = app().screen().size();
  mouse_down_ = true;
  // Ctrl is read at the press and kept until the release, so letting go of it in the middle of a
  // drag does not leave the second finger without its up.
  second_finger_ = (SDL_GetModState() & KMOD_CTRL) != 0;
  touch(TouchStep::Phase::down, 0, *at);
  // The second finger is the first mirrored through the centre: on a screen of 1080 x 2400, a
  // press at (200, 600) puts it at (880, 1800).
  if (second_finger_) touch(TouchStep::Phase::down, 1, screen - *at);
}

void DesktopWindow::mouse_move(int x, int y) {
  if (!mouse_down_) return;
  const Vec2 screen = app().screen().size();
  // Clamping keeps a drag that leaves the picture going at the screen's edge, where mouse_down
  // would refuse the point.
  const Vec2 at = picture_to_screen_clamped(Vec2(static_cast<float>(x), static_cast<float>(y)), picture(), screen);
  touch(TouchStep::Phase::move, 0, at);
  if (second_finger_) touch(TouchStep::Phase::move, 1, screen - at);
}

void DesktopWindow::mouse_up(int x, int y) {
  // A press on the bars was not passed on, so its release must not be either: the app would see an
  // up without a down.
  if (!mouse_down_) return;
  mouse_down_ = false;
  const Vec2 screen = app().screen().size();
  const Vec2 at = picture_to_screen_clamped(Vec2(static_cast<float>(x), static_cast<float>(y)), picture(), screen);
  touch(TouchStep::Phase::up, 0, at);
  if (second_finger_) touch(TouchStep::Phase::up, 1, screen - at);
  second_finger_ = false;
}

// Finger input takes this one path, so the app and the script get the same phase, finger and
// position in the same order.
void DesktopWindow::touch(TouchStep::Phase phase, int finger, Vec2 at) {
  switch (phase) {
    case TouchStep::Phase::down: app().input().finger_down(finger, at); break;
    case TouchStep::Phase::move: app().input().finger_move(finger, at); break;
    case TouchStep::Phase::up: app().input().finger_up(finger, at); break;
  }
  if (recorder_) recorder_->touch(phase, finger, at);
}

void DesktopWindow::type(const std::string& utf8) {
  app().input().type_text(utf8);
  if (recorder_) recorder_->type(utf8);
}

void DesktopWindow::pause(bool paused) {
  // SDL also reports a restore when a window leaves its maximised state. The app is not paused
  // then, and neither the log nor the script should get a step that changes nothing.
  if (paused == app().paused()) return;
  app().log().info(paused ? "The window is minimised: the app goes to the background"
                         : "The window is restored: the app comes back");
  app().set_paused(paused);
  if (recorder_) recorder_->pause(paused);
}

void DesktopWindow::press(EditKey key) {
  app().input().press_key(key);
  if (recorder_) recorder_->key(key);
}

// The UI system keeps the focus; the window follows it, a frame behind, as a phone's keyboard
// opens and closes after the app asked.
void DesktopWindow::follow_focus() {
  const bool typing = app().ui().focused() != nullptr;
  // SDL's text input is switched when the focus appears or goes, not on every frame.
  if (typing == text_input_) return;
  text_input_ = typing;
  if (typing) {
    SDL_StartTextInput();
    // Keys let go while typing are typing too: the phone stops rather than walking on.
    walk_ = strafe_ = rise_ = turn_ = tilt_ = 0;
  } else {
    SDL_StopTextInput();
  }
}

// Returns false once the user wants to quit. Movement and output sizes are skipped then, but the
// recorder is still flushed, so the last events reach the script.
bool DesktopWindow::pump() {
  fit_to_screen();
  follow_focus();
  const bool open = handle_events();
  if (open) {
    const std::uint64_t now = SDL_GetTicks64();
    // A recorded session moves by the same step as its game clock; otherwise the milliseconds
    // since the last pump count, so 20 ms become 0.02 s.
    move_phone(recorder_ ? app().clock().fixed_step() : static_cast<double>(now - last_ticks_) / 1000.0);
    last_ticks_ = now;
    int w = 0, h = 0;
    // Drawable pixels, not window units, so that each renderer draws at the size its picture has
    // in present.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    const auto shown = pictures(w, h);
    for (std::size_t i = 0; i < panes_.size(); ++i) panes_[i].renderer->set_output_size(shown[i].width, shown[i].height);
  }
  // Before the frame that sees them: a session killed later keeps them.
  if (recorder_) recorder_->flush();
  return open;
}

bool DesktopWindow::handle_events() {
  SDL_Event e;
  // Takes all waiting events, so a frame sees everything that came before it. A request to quit
  // returns at once and leaves the rest unread.
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
        if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) pacer_.set_rate(refresh_rate(window_));
        // A minimised window is a phone whose app went to the background.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) pause(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) pause(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) mouse_down(e.button.x, e.button.y);
        break;
      case SDL_MOUSEMOTION: mouse_move(e.motion.x, e.motion.y); break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) mouse_up(e.button.x, e.button.y);
        break;
      case SDL_TEXTINPUT:
        // Text that still arrives after the focus has gone is dropped.
        if (text_input_) type(e.text.text);
        break;
      case SDL_KEYDOWN:
        if ((e.key.keysym.mod & KMOD_CTRL) && e.key.keysym.sym == SDLK_q) return false;
        // The system repeats a held key: F1, N and O would switch back and forth, so repeats are
        // ignored. Backspace is let through, so holding it goes on deleting.
        if (!e.key.repeat || e.key.keysym.sym == SDLK_BACKSPACE) key(e.key.keysym.sym, true);
        break;
      case SDL_KEYUP: key(e.key.keysym.sym, false); break;
      default: break;
    }
  }
  return true;
}

void DesktopWindow::key(int keycode, bool down) {
  if (text_input_) {
    if (!down) return;
    // Delivered with the frame's input; the UI system applies them to the focused field.
    if (keycode == SDLK_BACKSPACE) press(EditKey::backspace);
    if (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) press(EditKey::enter);
    if (keycode == SDLK_ESCAPE) press(EditKey::escape);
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
      if (down) toggle_notch();
      break;
    case SDLK_o:
      if (down) turn_phone();
      break;
    default: break;
  }
}

// A recording holds the pose after each change rather than the walks and turns that made it: each
// step stands alone, so a replay lands on the very pose the frame saw, whatever came before it.
void DesktopWindow::move_phone(double seconds) {
  // A long gap between frames counts as at most 0.1 s: after a stall of 2 s, a held W moves the
  // phone 0.12 m instead of 2.4 m.
  const float t = static_cast<float>(std::min(seconds, 0.1));
  // This has to be a copy: the calls below change the device's pose, and the comparison needs the
  // old one.
  const DevicePose before = app().device().pose();
  if (walk_ || strafe_ || rise_) app().device().move(walk_ * kWalkSpeed * t, strafe_ * kWalkSpeed * t, rise_ * kRiseSpeed * t);
  if (turn_ || tilt_) app().device().turn(turn_ * kTurnSpeed * t, tilt_ * kTurnSpeed * t);
  const DevicePose& after = app().device().pose();
  // Keys that left the pose as it was add nothing to the script.
  const bool moved = after.position != before.position || after.yaw != before.yaw || after.pitch != before.pitch;
  if (recorder_ && moved) recorder_->pose(after);
}

// The user turns the phone in the hand, a quarter turn between portrait and landscape-left (the
// two orientations the app uses); the screen follows unless the app has set its orientation.
void DesktopWindow::turn_phone() {
  const Orientation next =
      app().screen().held() == Orientation::portrait ? Orientation::landscape_left : Orientation::portrait;
  app().screen().turn_phone(next);
  if (recorder_) recorder_->turn_phone(next);
}

void DesktopWindow::toggle_notch() {
  Pane& pane = panes_[active_];
  pane.notch = !pane.notch;
  // Switching the notch off sets empty insets, which gives the app the whole screen again.
  const Insets insets = pane.notch ? kNotchInsets : Insets{};
  app().screen().set_safe_area_insets(insets);
  if (recorder_) recorder_->safe_area(insets);
}

void DesktopWindow::present() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // A picture's y counts from the top, and GL's from the bottom: one at y 100 and 700 high, in a
  // drawable 1000 high, starts at row 200.
  const auto shown = pictures(w, h);
  // Framebuffer 0 is the window itself. Clearing all of it to black makes the bars around and
  // between the pictures.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // GL counts rows from the bottom.
  for (std::size_t i = 0; i < panes_.size(); ++i)
    panes_[i].renderer->present(shown[i].x, h - shown[i].y - shown[i].height, shown[i].width, shown[i].height);
  SDL_GL_SwapWindow(window_);
}

// Progress made while saving fails is lost when the app ends: the user sees it, over the screen,
// as long as it lasts.
void DesktopWindow::saving_banner(const Pane& pane) {
  App& app = *pane.app;
  const std::string failure = app.prefs().saving_failure();
  // An empty text means that saving works, and then nothing is drawn.
  if (failure.empty()) return;
  const std::string text = "Progress is not being saved: " + failure;
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const Rect safe = app.screen().safe_area();
  // The safe area's y counts from the bottom, so what is left above it is the top inset: 2400 -
  // (100 + 2200) = 100 screen pixels, or 50 in an overlay 1200 high. The banner starts below it,
  // clear of a notch.
  const float top = (app.screen().size().y - (safe.y + safe.height)) * size.y / app.screen().size().y;
  const float pad = ImGui::GetFontSize() * 0.5f;
  const float wrap = size.x - 2.0f * pad;
  // Measured with the same wrap width as the text is drawn with, so the red bar grows with the
  // number of lines.
  const ImVec2 text_size = ImGui::CalcTextSize(text.c_str(), nullptr, false, wrap);
  draw->AddRectFilled({0, top}, {size.x, top + text_size.y + 2.0f * pad}, IM_COL32(176, 24, 24, 235));
  draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), {pad, top + pad}, IM_COL32_WHITE, text.c_str(), nullptr, wrap);
}

void DesktopWindow::help(const Pane& pane) {
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  if (pane.notch) {
    // The covered parts, as a phone's notch and rounded bottom corners would leave them.
    const Rect safe = pane.app->screen().safe_area();
    const Vec2 screen = pane.app->screen().size();
    const float sx = size.x / screen.x, sy = size.y / screen.y;
    const float top = (screen.y - (safe.y + safe.height)) * sy, bottom = safe.y * sy;
    const float left = safe.x * sx, right = (screen.x - (safe.x + safe.width)) * sx;
    const ImU32 black = IM_COL32(0, 0, 0, 230);
    if (top > 0) draw->AddRectFilled({size.x * 0.3f, 0}, {size.x * 0.7f, top}, black, top * 0.5f, ImDrawFlags_RoundCornersBottom);
    if (left > 0) draw->AddRectFilled({0, size.y * 0.35f}, {left, size.y * 0.65f}, black, left * 0.5f, ImDrawFlags_RoundCornersRight);
    if (right > 0) draw->AddRectFilled({size.x - right, size.y * 0.35f}, {size.x, size.y * 0.65f}, black, right * 0.5f, ImDrawFlags_RoundCornersLeft);
    if (bottom > 0) draw->AddRectFilled({size.x * 0.35f, size.y - bottom * 0.5f}, {size.x * 0.65f, size.y}, black, 4.0f);
  }
  if (!show_help_ || &pane != &panes_[active_]) return;
  ImGui::SetNextWindowPos({size.x * 0.05f, size.y * 0.25f});
  ImGui::SetNextWindowBgAlpha(0.85f);
  ImGui::Begin("Controls (F1)", nullptr,
               ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
  for (const char* line : {"Mouse: finger 0 (press, drag, release)", "Ctrl + mouse: a second finger, mirrored",
                           "                through the centre (pinch, twist)",
                           "W / S: walk forward / back", "A / D: step left / right", "Space / C: raise / lower the phone",
                           "Q / E: turn left / right", "R / F: tilt up / down",
                           "Typing: into the input field that has the focus", "Return / Esc: end the edit",
                           "N: notch-shaped safe area on / off", "O: turn the phone, portrait / landscape",
                           "   (the screen stays as the app set it)",
                           "F1: this help", "Ctrl + Q or closing the window: quit"})
    ImGui::TextUnformatted(line);
  if (panes_.size() > 1) {
    ImGui::TextUnformatted("Pressing a phone gives it the keys and the typing");
    ImGui::Text("This phone: %s", pane.app->name().c_str());
  }
  ImGui::End();
}

}  // namespace platform
