/*
 * Applies a two-finger pinch to the scale and height of one assigned node.
 */
#include "placement/scaling.h"

#include "placement/pinch.h"
#include "platform/core/app.h"
#include "platform/files/registration.h"

void scaling::on_update() {
  const platform::Input& input = app().input();
  platform::Node* node = curSelected.try_get();
  if (input.touch_count() != 2 || !node) return;
  // A pinch of 50 pixels in a frame of 0.02 s gives 0.02: x and z scale grow by that much and the
  // local height drops by it.
  const float k = static_cast<float>(app().clock().delta_time()) * pinch_shrink(input) * 0.02f;
  platform::Transform& t = node->transform();
  const platform::Vec3 s = t.local_scale();
  t.set_local_scale({s.x + k, s.y, s.z + k});
  const platform::Vec3 p = t.local_position();
  t.set_local_position({p.x, p.y - k, p.z});
}

namespace {
const platform::Registration<scaling> registration("scaling", [](auto& t) { t.field("curSelected", &scaling::curSelected); });
}  // namespace
