/*
 * Places models at the indicator's current pose. The first frame looks the indicator up, and later
 * actions read its transform through that handle, leaving the scene as it is when the handle is
 * empty. Five of the buttons hand a template to one shared routine, one moves an existing scene
 * node instead, and the reset gathers the tagged nodes afresh before moving them.
 */
#include "placement/ObjectSpawner.h"

#include "placement/PlacementIndicator.h"
#include "platform/core/app.h"
#include "platform/files/registration.h"

using platform::Node;

void ObjectSpawner::on_first_frame() { placementIndicator = app().find_component<PlacementIndicator>(); }

void ObjectSpawner::spawn(const platform::Template& from) {
  PlacementIndicator* indicator = placementIndicator.try_get();
  // Both checks come before objectToSpawn is written, so a press that cannot spawn leaves the
  // previous instance recorded there.
  if (!indicator || !from.try_source()) return;
  const platform::Transform& at = indicator->transform();
  // Only the latest instance is recorded; the earlier ones are not removed here.
  objectToSpawn = app().instantiate(from, at.position(), at.rotation());
}

void ObjectSpawner::Activate1() { spawn(objectToInstantiate1); }
void ObjectSpawner::Activate2() { spawn(objectToInstantiate2); }
void ObjectSpawner::Activate3() { spawn(objectToInstantiate3); }

void ObjectSpawner::Activate4() {
  Node* model = objectToInstantiate1.try_source();
  PlacementIndicator* indicator = placementIndicator.try_get();
  // A stored template is no scene node: there is nothing in the scene to move.
  if (!model || !model->scene() || !indicator) return;
  // A hidden model is shown again by this. Its scale stays as it was, unlike in
  // resetpositionandscale.
  model->set_active(true);
  model->transform().set_position(indicator->transform().position());
  model->transform().set_rotation(indicator->transform().rotation());
}

// From here on the button numbers run one ahead of the slots, because Activate4 reuses slot 1:
// Activate5 spawns slot 4.
void ObjectSpawner::Activate5() { spawn(objectToInstantiate4); }
void ObjectSpawner::Activate6() { spawn(objectToInstantiate5); }

// The tag search always gives an array (empty when nothing is tagged): a reset with nothing
// tagged changes nothing, and there is no search without an array to report.
void ObjectSpawner::resetpositionandscale() {
  // Rebuilt on each call, so the list holds what carries the tag now. This happens even when the
  // missing indicator ends the call below.
  car.clear();
  for (Node* n : app().find_all_with_tag("obstacle")) car.push_back(n);
  PlacementIndicator* indicator = placementIndicator.try_get();
  if (!indicator) return;
  const platform::Transform& at = indicator->transform();
  for (auto& n : car) {
    n->transform().set_position(at.position());
    n->transform().set_rotation(at.rotation());
    n->transform().set_local_scale(platform::Vec3(1.0f));
  }
}

namespace {
const platform::Registration<ObjectSpawner> registration("ObjectSpawner", [](auto& t) {
  t.field("objectToSpawn", &ObjectSpawner::objectToSpawn);
  t.field("objectToInstantiate1", &ObjectSpawner::objectToInstantiate1);
  t.field("objectToInstantiate2", &ObjectSpawner::objectToInstantiate2);
  t.field("objectToInstantiate3", &ObjectSpawner::objectToInstantiate3);
  t.field("objectToInstantiate4", &ObjectSpawner::objectToInstantiate4);
  t.field("objectToInstantiate5", &ObjectSpawner::objectToInstantiate5);
  t.field("car", &ObjectSpawner::car);
  t.field("placementIndicator", &ObjectSpawner::placementIndicator);
  t.handler("Activate1", &ObjectSpawner::Activate1);
  t.handler("Activate2", &ObjectSpawner::Activate2);
  t.handler("Activate3", &ObjectSpawner::Activate3);
  t.handler("Activate4", &ObjectSpawner::Activate4);
  t.handler("Activate5", &ObjectSpawner::Activate5);
  t.handler("Activate6", &ObjectSpawner::Activate6);
  t.handler("resetpositionandscale", &ObjectSpawner::resetpositionandscale);
});
}  // namespace
