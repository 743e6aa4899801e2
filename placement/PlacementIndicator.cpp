/*
 * Keeps this node on the plane at the screen's centre by casting a ray in each update. The first
 * frame finds the raycast manager through the app and hides child 0; the first hit shows it again.
 */
#include "placement/PlacementIndicator.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

using platform::Vec2;

void PlacementIndicator::on_first_frame() {
  rayManager = app().find_component<platform::ArRaycastManager>();
  // The node must have a child 0, as the next line dereferences it.
  visual = node().child(0);
  visual->set_active(false);
}

void PlacementIndicator::on_update() {
  platform::ArRaycastManager* rays = rayManager.try_get();
  if (!rays) return;
  // The halves in integers: a 1081 x 2341 screen aims at (540, 1170).
  const int width = app().screen().width(), height = app().screen().height();
  const Vec2 centre(static_cast<float>(width / 2), static_cast<float>(height / 2));
  hits_.clear();
  rays->raycast(centre, hits_, platform::TrackableType::all_planes);
  // The list was cleared before the raycast, so its emptiness alone tells whether this frame hit.
  if (hits_.empty()) return;
  const platform::Pose& pose = hits_.front().pose;
  transform().set_position(pose.position);
  transform().set_rotation(pose.rotation);
  if (platform::Node* v = visual.try_get(); v && !v->active_in_hierarchy()) v->set_active(true);
}

namespace {
const platform::Registration<PlacementIndicator> registration("PlacementIndicator", [](auto& t) {
  t.field("rayManager", &PlacementIndicator::rayManager);
  t.field("visual", &PlacementIndicator::visual);
});
}  // namespace
