/*
 * Slides the node horizontally by the first finger's movement, once per call.
 */
#include "placement/move.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

// Replaces a value given to the registered field before the first frame.
void move::on_first_frame() { speedModifier = 0.01f; }

void move::place() {
  const platform::Input& input = app().input();
  if (input.touch_count() == 0) return;
  touch = input.touch(0);
  if (touch.phase != platform::TouchPhase::moved) return;
  const platform::Vec3 at = transform().position();
  const platform::Vec2 d = touch.delta;
  // At 0.01, a delta of (50, 20) adds 0.5 to x and takes 0.2 from z.
  transform().set_position({at.x + d.x * speedModifier, at.y, at.z - d.y * speedModifier});
}

namespace {
const platform::Registration<move> registration("move", [](auto& t) {
  t.field("speedModifier", &move::speedModifier);
  t.handler("place", &move::place);
});
}  // namespace
