/*
 * Updates the AR session once and carries the result into the current and the persistent scene.
 * Device and anchor poses are set before any notification, so hooks find those nodes already
 * placed.
 */
#include "platform/ar/ar_update.h"

#include <vector>

#include "platform/ar/anchor_manager.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/camera_manager.h"
#include "platform/ar/plane_manager.h"
#include "platform/ar/pose_driver.h"
#include "platform/core/app.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"

namespace platform {

namespace {

using Scenes = const Scene* const (&)[2];

void follow_device(const Scene& scene, const Pose& pose) {
  for (ArPoseDriver* d : scene.components<ArPoseDriver>())
    if (d->node().active_in_hierarchy()) d->transform().set_pose(pose.position, pose.rotation);
  for (Camera* c : scene.components<Camera>())
    if (c->follow_device && c->node().active_in_hierarchy()) c->transform().set_pose(pose.position, pose.rotation);
}

// An anchor survives as long as some ArAnchor in either scene carries its id; each component with
// that id gets the pose.
void keep_anchors(ArSession& ar, Scenes scenes) {
  std::vector<TrackableId> gone;
  for (const ArAnchorData& a : ar.anchors()) {
    bool found = false;
    for (const Scene* s : scenes)
      for (ArAnchor* anchor : s->components<ArAnchor>()) {
        if (anchor->id() != a.id) continue;
        found = true;
        Transform& t = anchor->transform();
        // An anchor that has not moved leaves its transform untouched.
        if (t.position() != a.pose.position || t.rotation() != a.pose.rotation) t.set_pose(a.pose.position, a.pose.rotation);
      }
    if (!found) gone.push_back(a.id);
  }
  // Removal waits until the loop over ar.anchors() is done, as it may change that list.
  for (TrackableId id : gone) ar.remove_anchor(id);
}

// Hooks that the notifications run may add nodes, which changes the indices: the managers are
// taken first.
template <class T>
std::vector<Handle<T>> active_managers(Scenes scenes) {
  std::vector<Handle<T>> out;
  for (const Scene* s : scenes)
    for (T* m : s->components<T>())
      if (m->active_and_enabled()) out.emplace_back(m);
  return out;
}

}  // namespace

void update_ar(App& app) {
  ArSession& ar = app.ar();
  // Unscaled time keeps the session running while the time scale is 0.
  const ArUpdate& update = ar.update(app.clock().unscaled_time(), app.screen().size());
  const Scene* const scenes[2] = {&app.scenes().current(), &app.scenes().persistent()};
  const Pose pose = ar.camera_pose();
  for (const Scene* s : scenes) follow_device(*s, pose);
  keep_anchors(ar, scenes);

  // Taken once before the hooks run, so all managers show or hide their hint by the same answer.
  const bool no_plane = ar.planes().empty();
  for (const auto& m : active_managers<ArPlaneManager>(scenes)) {
    ArPlaneManager* manager = m.try_get();
    // A hook run for an earlier manager may have destroyed this one.
    if (!manager) continue;
    if (Node* hint = manager->detection_hint.try_get(); hint && hint->active_self() != no_plane) hint->set_active(no_plane);
    if (!update.changes.empty()) manager->planes_changed.notify(update.changes);
  }
  if (!update.camera_frame) return;
  // Collected afresh, so camera managers that the plane hooks added or disabled are taken into
  // account.
  for (const auto& m : active_managers<ArCameraManager>(scenes))
    if (ArCameraManager* manager = m.try_get()) manager->frame_received.notify(update.frame);
}

}  // namespace platform
