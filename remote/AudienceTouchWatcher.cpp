/*
 * Samples the held pointer into viewport points and hands them to subscribers in batches.
 * on_update() filters each position through pointer_over_ui() and the distance test, then feeds
 * the local dot and the pending batch. lastPos ties the steps together: it decides what is
 * accepted next, and ClearDrawings() sets it back.
 */
#include "remote/AudienceTouchWatcher.h"

#include <limits>

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/render/camera.h"
#include "platform/ui/raycaster.h"
#include "platform/ui/ui_system.h"

using platform::Vec2;
using platform::Vec3;

namespace {

// Raises a Failure when there is no main camera, so the conversions below can use the reference
// without a test.
platform::Camera& main_camera(platform::App& app) {
  platform::Camera* camera = app.main_camera();
  if (!camera) throw platform::Failure("there is no main camera (an active camera tagged \"MainCamera\")");
  return *camera;
}

}  // namespace

Vec3 AudienceTouchWatcher::no_position() { return Vec3(std::numeric_limits<float>::infinity()); }

void AudienceTouchWatcher::on_update() {
  const platform::Input& input = app().input();
  // A new press starts with an empty batch, so points left from an earlier stroke are not joined
  // to it.
  if (input.pointer_down()) Points.clear();
  if (input.pointer_held()) {
    const Vec2 at = input.pointer_position();
    if (pointer_over_ui(at)) return;
    const Vec3 position(at, 0.0f);
    // While there is no last point the distance is infinite.
    if (glm::distance(position, lastPos) > 0.1f) {
      if (showLocalDrawing) draw_local_dot(position);
      lastPos = position;
      const Vec3 viewport = main_camera(app()).screen_to_viewport(position);
      Points.emplace_back(viewport.x, viewport.y);
      // With BufferLength at 10, the eleventh point makes the size 11 and sends the batch.
      if (static_cast<int>(Points.size()) > BufferLength) send_batch();
    }
  }
  if (input.pointer_up()) send_batch();
}

bool AudienceTouchWatcher::pointer_over_ui(Vec2 position) const {
  // Without a raycaster of its own it asks every canvas layer.
  const auto hits = graphicRaycaster ? graphicRaycaster->raycast(position) : app().ui().raycast(position);
  // One hit on the UI layer is enough, wherever it lies in the list of hits.
  for (const platform::UiHit& hit : hits)
    if (hit.node && hit.node->layer() == LAYER_UI) return true;
  return false;
}

void AudienceTouchWatcher::send_batch() {
  // Lifting the pointer right after a full batch went out leaves nothing to send, so subscribers
  // get no empty stroke.
  if (Points.empty()) return;
  DrawmarkModel dm;
  dm.color = DrawColor;
  dm.points = std::move(Points);
  // A moved-from vector has no guaranteed content, so it is set to empty explicitly, and before
  // the subscribers run.
  Points = {};
  ProcessDrawing.notify(dm);
}

void AudienceTouchWatcher::draw_local_dot(Vec3 screen) {
  if (!hostingGO) {
    platform::Node& host = app().create_node("LocalDrawing");
    host.transform().set_position(Vec3(0.0f));
    host.set_parent(parentCanvasObject.try_get(), true);
    host.transform().set_local_scale(Vec3(1.0f));
    hostingGO = host;
  }
  const Vec3 world = main_camera(app()).screen_to_world(screen);
  platform::Node& dot = app().instantiate(dotPrefab, world, platform::identity_rotation());
  dot.set_parent(hostingGO.try_get(), true);
  Vec3 local = dot.transform().local_position();
  // Done after parenting, because the local position is relative to the host; it puts the dots in
  // the host's own plane.
  local.z = 0.0f;
  dot.transform().set_local_position(local);
  if (auto* renderer = dot.get_component<platform::MeshRenderer>()) renderer->color = DrawColor;
}

void AudienceTouchWatcher::ClearDrawings() {
  if (platform::Node* host = hostingGO.try_get()) app().destroy(*host);
  // An empty handle makes the next dot create a new host, and the infinite lastPos set below lets
  // the next position through wherever it is.
  hostingGO.reset();
  lastPos = no_position();
  NotifyClearDrawings.notify();
}

namespace {
const platform::Registration<AudienceTouchWatcher> registration("AudienceTouchWatcher", [](auto& t) {
  t.field("parentCanvasObject", &AudienceTouchWatcher::parentCanvasObject);
  t.field("dotPrefab", &AudienceTouchWatcher::dotPrefab);
  t.field("graphicRaycaster", &AudienceTouchWatcher::graphicRaycaster);
  t.field("showLocalDrawing", &AudienceTouchWatcher::showLocalDrawing);
  t.field("DrawColor", &AudienceTouchWatcher::DrawColor);
  t.handler("ClearDrawings", &AudienceTouchWatcher::ClearDrawings);
});
}  // namespace
