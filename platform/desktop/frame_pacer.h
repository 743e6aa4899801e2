#pragma once
// Frames at the display's pace. With vsync the swap waits for the display and the next frame is
// due by the time the pacer looks; without it (a virtual X server has no vertical blank, and some
// drivers accept a swap interval they do not keep) the pacer sleeps out the rest of the display's
// frame, where the loop would otherwise draw frames nobody sees on every core the driver has.

#include <chrono>

namespace platform {

using PaceClock = std::chrono::steady_clock;

// When the frame after the one due at `due` is due, seen at `now`: a period later. A frame that
// came late counts from `now` instead, rather than hurrying the next ones to catch up.
PaceClock::time_point next_frame_due(PaceClock::time_point due, PaceClock::time_point now, PaceClock::duration period);

class FramePacer {
 public:
  explicit FramePacer(double hertz) { set_rate(hertz); }
  // Refresh rates of 0 or less (a display that does not say) count as 60 Hz.
  void set_rate(double hertz);
  double rate() const { return hertz_; }
  // After a frame is shown: returns once the next one is due.
  void wait();

 private:
  double hertz_ = 60.0;
  PaceClock::duration period_{};
  PaceClock::time_point due_{};
};

}  // namespace platform
