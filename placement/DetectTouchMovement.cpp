#include "placement/DetectTouchMovement.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/app.h"
#include "platform/files/registration.h"

float& DetectTouchMovement::turnAngle(platform::App& app) { return app.state<Shared>().turnAngle; }
float& DetectTouchMovement::turnAngleDelta(platform::App& app) { return app.state<Shared>().turnAngleDelta; }

float DetectTouchMovement::Angle(platform::Vec2 pos1, platform::Vec2 pos2) {
  const platform::Vec2 from = pos2 - pos1;
  const float squared = glm::dot(from, from);
  if (squared < 1e-15f) return 0.0f;
  const float cosine = std::clamp(from.y / std::sqrt(squared), -1.0f, 1.0f);
  const float a = glm::degrees(std::acos(cosine));
  // The cross product with the screen's up points out of the screen when from leans right.
  if (from.x <= 0.0f) return a;
  const float turned = 360.0f - a;
  // A line a hair right of straight up rounds to 360, which is 0.
  return turned < 360.0f ? turned : 0.0f;
}

namespace {

// The shortest signed change from `current` to `target`, in (-180, 180].
float delta_angle(float current, float target) {
  float d = target - current;
  d -= std::floor(d / 360.0f) * 360.0f;
  return d > 180.0f ? d - 360.0f : d;
}

}  // namespace

void DetectTouchMovement::Calculate(platform::App& app) {
  Shared& shared = app.state<Shared>();
  shared.turnAngle = 0.0f;
  shared.turnAngleDelta = 0.0f;
  const platform::Input& input = app.input();
  if (input.touch_count() != 2) return;
  const platform::Touch& t0 = input.touch(0);
  const platform::Touch& t1 = input.touch(1);
  if (t0.phase != platform::TouchPhase::moved && t1.phase != platform::TouchPhase::moved) return;
  shared.turnAngle = Angle(t0.position, t1.position);
  const float previous = Angle(t0.position - t0.delta, t1.position - t1.delta);
  shared.turnAngleDelta = delta_angle(previous, shared.turnAngle);
  if (std::abs(shared.turnAngleDelta) > minTurnAngle) {
    shared.turnAngleDelta *= pinchTurnRatio;
  } else {
    shared.turnAngle = 0.0f;
    shared.turnAngleDelta = 0.0f;
  }
}

void DetectTouchMovement::on_after_update() {
  platform::Quat r = transform().rotation();
  Calculate(app());
  // The turn is -turnAngleDelta clockwise seen from above: a counter-clockwise twist on the
  // screen turns the node counter-clockwise seen from above. In this engine's right-handed
  // frame a positive turn about up is the counter-clockwise one.
  if (const float delta = turnAngleDelta(app()); delta != 0.0f)
    r = r * glm::angleAxis(glm::radians(delta), platform::kUp);
  transform().set_rotation(r);
}

namespace {
const platform::Registration<DetectTouchMovement> registration("DetectTouchMovement");
}  // namespace
