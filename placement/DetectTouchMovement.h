#pragma once
// The two-finger twist: every frame after all per-frame updates the node turns about its own up
// axis by the change of direction of the line from finger 0 to finger 1, times a gain. The
// measured values are class-wide, recomputed from nothing by every call of Calculate.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace platform {
class App;
}

class DetectTouchMovement : public platform::Behaviour {
 public:
  // The gain applied to a twist: a plain ratio on degrees, not a conversion to radians.
  static constexpr float pinchTurnRatio = 1.5707964f;
  // A twist whose change per frame is not larger in magnitude is discarded.
  static constexpr float minTurnAngle = 0.0f;

  struct Shared {
    // Degrees: the current direction of the finger line (see Angle), or 0.
    float turnAngle = 0.0f;
    // Degrees: its change since the last frame, times the gain, or 0.
    float turnAngleDelta = 0.0f;
  };
  static float& turnAngle(platform::App& app);
  static float& turnAngleDelta(platform::App& app);

  // Fills turnAngle and turnAngleDelta from the current touches.
  static void Calculate(platform::App& app);
  // The counter-clockwise direction of pos2 - pos1 from the screen's up, in degrees, 0 to under
  // 360: up 0, left 90, down 180, right 270; 0 when the points are the same.
  static float Angle(platform::Vec2 pos1, platform::Vec2 pos2);

  void on_after_update() override;
};
