#pragma once
// The desktop trainer's window: the phone's screen scaled to fit, in its proportions (portrait or
// landscape as the app sets them). The mouse is finger 0; holding Ctrl when pressing adds finger
// 1 mirrored through the screen's centre (pinch and twist); keys move the simulated phone; typing
// goes to the focused input field; F1 shows the controls; N toggles a notch-shaped safe area.

#include <memory>
#include <string>

#include "platform/core/math.h"

struct SDL_Window;
typedef void* SDL_GLContext;

namespace platform {

class App;
class GlRenderer;

class DesktopWindow {
 public:
  // Opens the window and its OpenGL context and gives the App a renderer that draws into it.
  // Throws Failure when there is no display or no OpenGL.
  explicit DesktopWindow(App& app);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Handles the events since the last frame; false once the window was closed or Ctrl+Q pressed.
  bool pump();
  // Shows the frame the App just drew.
  void present();

 private:
  void fit_to_screen();
  Vec2 to_screen(int x, int y) const;
  void key(int keycode, bool down);
  void move_phone(double seconds);
  void help();

  App& app_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  GlRenderer* renderer_ = nullptr;
  int window_width_ = 0, window_height_ = 0;
  bool landscape_ = false;
  bool mouse_down_ = false;
  bool second_finger_ = false;
  bool show_help_ = false;
  bool notch_ = false;
  bool text_input_ = false;
  std::uint64_t last_ticks_ = 0;
  // Held movement keys: forward, right, up, yaw, pitch (-1, 0, 1 each).
  int walk_ = 0, strafe_ = 0, rise_ = 0, turn_ = 0, tilt_ = 0;
};

}  // namespace platform
