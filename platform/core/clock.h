#pragma once
// Game time. A fixed step in tests and headless runs, measured time in the window; the time scale
// stretches or holds game time (0 holds every timed wait).
//
// With a fixed step, times are products, not running sums: game time is the game time at the
// last change of the time scale plus the frames since then times step times scale, and the
// unscaled run time is frames times step. A sum of steps drifts (sixty steps of 1/60 s fall short
// of a second), and waits of whole seconds would then resume one frame late. The measured clock
// sums the deltas it measures: there is nothing else to go by.

#include <chrono>
#include <cstdint>

namespace platform {

class Clock {
 public:
  explicit Clock(double fixed_step = 1.0 / 60.0) : fixed_step_(fixed_step) {}

  // Deltas come from the wall clock, capped so that a stall does not jump the simulation.
  void set_measured(double max_delta = 0.25);
  bool measured() const { return measured_; }
  double fixed_step() const { return fixed_step_; }

  float time_scale() const { return time_scale_; }
  void set_time_scale(float scale);

  // Starts a new frame.
  void advance();

  std::uint64_t frame() const { return frame_; }
  double time() const { return time_; }
  double delta_time() const { return delta_; }
  double unscaled_delta_time() const { return unscaled_delta_; }
  double unscaled_time() const { return unscaled_time_; }

  // The one rule for "time t reached", on whichever time line `now` is read from: game time for
  // sequences and the runner's --at, unscaled run time for script waits.
  static bool reached(double now, double t);

 private:
  // Later frames count from the current one (after a change of the time scale).
  void rebase_game_time();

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
  std::uint64_t game_base_frame_ = 0;
  double game_base_time_ = 0.0;
};

}  // namespace platform
