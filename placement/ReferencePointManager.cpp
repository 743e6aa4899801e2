/*
 * Turns the first frame of a touch into a raycast against the detected planes and asks the anchor
 * manager for an anchor at the first hit. Both managers are looked up on the node at creation, and
 * each frame ends early unless both are there.
 */
#include "placement/ReferencePointManager.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/ui/ui_system.h"

// Another instance's raycast overwrites this list, so a hit must be used in the same call that
// found it.
std::vector<platform::ArRaycastHit>& ReferencePointManager::hits(platform::App& app) {
  return app.state<Shared>().hits;
}

void ReferencePointManager::on_created() {
  arRaycaster = node().get_component<platform::ArRaycastManager>();
  arReferencePointManager = node().get_component<platform::ArAnchorManager>();
}

void ReferencePointManager::on_update() {
  const platform::Input& input = app().input();
  if (input.touch_count() == 0) return;
  const platform::Touch& touch = input.touch(0);
  // A finger held down adds one anchor, not one per frame.
  if (touch.phase != platform::TouchPhase::began) return;
  // A touch that a control takes stays with the control.
  if (app().ui().took(touch)) return;
  platform::ArRaycastManager* rays = arRaycaster.try_get();
  platform::ArAnchorManager* anchors = arReferencePointManager.try_get();
  if (!rays || !anchors) return;
  auto& list = hits(app());
  if (!rays->raycast(touch.position, list, platform::TrackableType::plane_within_polygon)) return;
  if (platform::ArAnchor* anchor = anchors->add_anchor(list.front().pose)) referencePoints.push_back(anchor);
}

namespace {
const platform::Registration<ReferencePointManager> registration("ReferencePointManager", [](auto& t) {
  t.field("arRaycaster", &ReferencePointManager::arRaycaster);
  t.field("arReferencePointManager", &ReferencePointManager::arReferencePointManager);
  t.field("referencePoints", &ReferencePointManager::referencePoints);
});
}  // namespace
