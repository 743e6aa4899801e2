#include "platform/core/clock.h"

#include <algorithm>

namespace platform {

void Clock::set_measured(double max_delta) {
  measured_ = true;
  max_delta_ = max_delta;
  last_ = {};
}

void Clock::advance() {
  double step = fixed_step_;
  if (measured_) {
    const auto now = std::chrono::steady_clock::now();
    if (last_ != std::chrono::steady_clock::time_point{})
      step = std::clamp(std::chrono::duration<double>(now - last_).count(), 0.0, max_delta_);
    last_ = now;
  }
  ++frame_;
  unscaled_delta_ = step;
  unscaled_time_ += step;
  delta_ = step * static_cast<double>(time_scale_);
  time_ += delta_;
}

}  // namespace platform
