#pragma once
// The desktop trainer's window: the phone's screen in its proportions (portrait or landscape as
// the app sets them), scaled to the window and letterboxed when the user gives the window another
// shape. The mouse is finger 0; holding Ctrl when pressing adds finger 1 mirrored through the
// screen's centre (pinch and twist); keys move the simulated phone; typing, Return and Escape go to
// the focused input field; F1 shows the controls; N toggles a notch-shaped safe area; O turns the
// phone between portrait and landscape (the screen follows unless the app set it). With a recorder, what the user does is recorded as a script and the game clock runs at
// the fixed step, so that the script plays back to the same state. While the preference store
// cannot save, a banner over the screen says so.
//
// With several Apps (the cast demo's two phones) the window shows their screens side by side, each
// at its own phone size: the mouse goes to the phone under the pointer, which then takes the keys
// and the typing too, until another is pressed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/runner/recorder.h"
#include "platform/desktop/frame_pacer.h"
#include "platform/desktop/window_fit.h"
#include "platform/desktop/window_loop.h"

struct SDL_Window;
typedef void* SDL_GLContext;

namespace platform {

class App;
class GlRenderer;

class DesktopWindow final : public FrameWindow {
 public:
  // Opens the window and its OpenGL context and gives each App a renderer that draws into it.
  // Throws NoDisplay when there is no display, Failure when there is no OpenGL. The recorder, when
  // given (one App only), lives longer than the window.
  explicit DesktopWindow(std::vector<App*> apps, ScriptRecorder* recorder = nullptr);
  ~DesktopWindow() override;
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Handles the events since the last frame; false once the window was closed or Ctrl+Q pressed.
  bool pump() override;
  // Shows the frames the Apps just drew.
  void present() override;
  // At the display's pace.
  void pace() override { pacer_.wait(); }

 private:
  struct Pane {
    App* app = nullptr;
    GlRenderer* renderer = nullptr;
    bool notch = false;
  };
  // The phone that takes the keys, the typing and the mouse while a button is down.
  App& app() const { return *panes_[active_].app; }
  Vec2 screen() const;
  std::vector<Vec2> screens() const;
  void fit_to_screen();
  // Where each screen shows, in window coordinates (those of mouse events), or in drawable pixels.
  std::vector<PixelRect> pictures(int width, int height) const;
  PixelRect picture() const;
  void mouse_down(int x, int y);
  void mouse_move(int x, int y);
  void mouse_up(int x, int y);
  // Given to the App's input, and recorded.
  void touch(TouchStep::Phase phase, int finger, Vec2 at);
  void type(const std::string& utf8);
  void press(EditKey key);
  void pause(bool paused);
  bool handle_events();
  void follow_focus();
  void key(int keycode, bool down);
  void move_phone(double seconds);
  void turn_phone();
  void toggle_notch();
  void help(const Pane& pane);
  void saving_banner(const Pane& pane);

  std::vector<Pane> panes_;
  std::size_t active_ = 0;
  ScriptRecorder* recorder_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  // The screens' sizes the window was last fitted to (side by side, gaps included).
  Vec2 fitted_{0.0f};
  FramePacer pacer_{60.0};
  bool mouse_down_ = false;
  bool second_finger_ = false;
  bool show_help_ = false;
  bool text_input_ = false;
  std::uint64_t last_ticks_ = 0;
  // Held movement keys: forward, right, up, yaw, pitch (-1, 0, 1 each).
  int walk_ = 0, strafe_ = 0, rise_ = 0, turn_ = 0, tilt_ = 0;
};

}  // namespace platform
