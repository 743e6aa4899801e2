/*
 * Spaces frames one display period apart by sleeping until the next is due.
 */
#include "platform/desktop/frame_pacer.h"

#include <thread>

namespace platform {

PaceClock::time_point next_frame_due(PaceClock::time_point due, PaceClock::time_point now, PaceClock::duration period) {
  // With a period of 16, a frame due at 100 and seen at 90 gives 116; seen at 105, 121.
  return (now < due ? due : now) + period;
}

void FramePacer::set_rate(double hertz) {
  hertz_ = hertz > 0.0 ? hertz : 60.0;
  period_ = std::chrono::duration_cast<PaceClock::duration>(std::chrono::duration<double>(1.0 / hertz_));
}

void FramePacer::wait() {
  const auto now = PaceClock::now();
  if (now < due_) std::this_thread::sleep_until(due_);
  due_ = next_frame_due(due_, now, period_);
}

}  // namespace platform
