#pragma once
// The eases of the tweening package: how a tween's share of its time (0 to 1) becomes its share of
// the way. Out-quad is the package's default.

namespace platform {

enum class TweenEase { linear, out_quad, in_out_back };

// How far in-out back goes beyond its ends, as a share of the way (about 10 %).
inline constexpr float kBackOvershoot = 1.70158f;

// The share of the way at share `t` of the time; t is clamped to 0..1. Every ease is 0 at 0 and
// 1 at 1; in-out back dips below 0 and rises above 1 in between.
float ease_value(TweenEase ease, float t);

}  // namespace platform
