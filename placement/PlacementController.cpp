/*
 * Turns the first frame of a touch into a raycast against the detected planes and instantiates the
 * template at the first hit. The raycast manager comes from the node itself at creation; without
 * it or a template, touches only update touchPosition.
 */
#include "placement/PlacementController.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/ui/ui_system.h"

std::vector<platform::ArRaycastHit>& PlacementController::hits(platform::App& app) {
  return app.state<Shared>().hits;
}

void PlacementController::on_created() { arRaycaster = node().get_component<platform::ArRaycastManager>(); }

void PlacementController::on_update() {
  const platform::Input& input = app().input();
  if (input.touch_count() == 0) return;
  const platform::Touch& touch = input.touch(0);
  // Written before the phase test, so it follows the finger through the whole touch, not just the
  // tap.
  touchPosition = touch.position;
  if (touch.phase != platform::TouchPhase::began) return;
  // A touch that a control takes stays with the control.
  if (app().ui().took(touch)) return;
  platform::ArRaycastManager* rays = arRaycaster.try_get();
  if (!rays || placedTemplate.empty()) return;
  auto& list = hits(app());
  if (!rays->raycast(touchPosition, list, platform::TrackableType::plane_within_polygon)) return;
  // Only the hit's position is used; its rotation is dropped.
  app().instantiate(placedTemplate, list.front().pose.position, platform::identity_rotation());
}

namespace {
const platform::Registration<PlacementController> registration("PlacementController", [](auto& t) {
  t.field("placedTemplate", &PlacementController::placedTemplate);
  t.field("touchPosition", &PlacementController::touchPosition);
  t.field("arRaycaster", &PlacementController::arRaycaster);
});
}  // namespace
