#pragma once
// The window's frames: its events, the App's frame, the picture shown.

#include <vector>

namespace platform {

class App;

// What the loop needs of a window.
class FrameWindow {
 public:
  virtual ~FrameWindow() = default;
  // Handles the events since the last frame; false once the window is to close.
  virtual bool pump() = 0;
  // Shows the frame the App just drew.
  virtual void present() = 0;
  // Returns when the next frame is due.
  virtual void pace() = 0;
};

// Runs frames until the window closes or `frames` have run (all of them when -1); returns the
// number run. Each part of a frame runs inside a guard, as the App's hooks do: a failure is logged
// and the window goes on with the next part and the next frame (paced all the same, so that a
// picture that keeps failing does not turn the loop into a spin). A part that keeps failing the same
// way is logged once, not once a frame, until it next succeeds.
long long run_window_frames(App& app, FrameWindow& window, long long frames);
// The same for the Apps of one window (the cast demo's phones): each frame runs every App's frame,
// each in a guard of its own; the window's parts report to the first App's log.
long long run_window_frames(const std::vector<App*>& apps, FrameWindow& window, long long frames);

}  // namespace platform
