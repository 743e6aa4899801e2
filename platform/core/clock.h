#pragma once
// Game time. A fixed step in tests and headless runs, measured time in the window; the time scale
// stretches or holds game time (0 holds every timed wait).

#include <chrono>
#include <cstdint>

namespace platform {

class Clock {
 public:
  explicit Clock(double fixed_step = 1.0 / 60.0) : fixed_step_(fixed_step) {}

  void set_fixed_step(double seconds) {
    fixed_step_ = seconds;
    measured_ = false;
  }
  // Deltas come from the wall clock, capped so that a stall does not jump the simulation.
  void set_measured(double max_delta = 0.25);
  bool measured() const { return measured_; }
  double fixed_step() const { return fixed_step_; }

  float time_scale() const { return time_scale_; }
  void set_time_scale(float scale) { time_scale_ = scale < 0.0f ? 0.0f : scale; }

  // Starts a new frame.
  void advance();

  std::uint64_t frame() const { return frame_; }
  double time() const { return time_; }
  double delta_time() const { return delta_; }
  double unscaled_delta_time() const { return unscaled_delta_; }
  double unscaled_time() const { return unscaled_time_; }

 private:
  double fixed_step_;
  bool measured_ = false;
  double max_delta_ = 0.25;
  std::chrono::steady_clock::time_point last_{};
  float time_scale_ = 1.0f;
  std::uint64_t frame_ = 0;
  double time_ = 0.0;
  double delta_ = 0.0;
  double unscaled_delta_ = 0.0;
  double unscaled_time_ = 0.0;
};

}  // namespace platform
