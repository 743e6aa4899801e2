#include "platform/core/clock.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Clock::set_measured(double max_delta) {
  measured_ = true;
  max_delta_ = max_delta;
  last_ = {};
}

void Clock::set_time_scale(float scale) {
  // NaN reads as 0 too: it would stay in every later game time.
  const float clamped = scale > 0.0f ? scale : 0.0f;
  if (clamped == time_scale_) return;
  // A scale set again to the value it has must not restart the count: apps set it every frame.
  rebase_game_time();
  time_scale_ = clamped;
}

void Clock::rebase_game_time() {
  game_base_frame_ = frame_;
  game_base_time_ = time_;
}

void Clock::advance() {
  const double scale = static_cast<double>(time_scale_);
  ++frame_;
  if (measured_) {
    double step = fixed_step_;
    const auto now = std::chrono::steady_clock::now();
    if (last_ != std::chrono::steady_clock::time_point{})
      step = std::clamp(std::chrono::duration<double>(now - last_).count(), 0.0, max_delta_);
    last_ = now;
    unscaled_delta_ = step;
    unscaled_time_ += step;
    delta_ = step * scale;
    time_ += delta_;
    return;
  }
  unscaled_delta_ = fixed_step_;
  delta_ = fixed_step_ * scale;
  unscaled_time_ = static_cast<double>(frame_) * fixed_step_;
  time_ = game_base_time_ + static_cast<double>(frame_ - game_base_frame_) * fixed_step_ * scale;
}

bool Clock::reached(double now, double t) {
  // Times given in decimals (a wait of 0.9 s, --at 0.9) and steps (0.3 s) are not binary
  // fractions: three steps of 0.3 make 0.8999999999999999, a rounding short of 0.9, and a wait
  // started at a later frame lands an ulp or two either side of its frame. Such roundings are a
  // few parts in 1e16 of the time; a millionth of a millionth of it (or of a second, near 0)
  // covers them and stays far below any step a clock runs at.
  return now >= t - 1e-12 * std::max(1.0, std::abs(t));
}

}  // namespace platform
