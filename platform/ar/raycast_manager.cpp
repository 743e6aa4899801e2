/*
 * Turns a screen point into a world ray and hands it to the AR session, which tests it against the
 * planes. The ray comes from the camera field if set, else from an active camera that follows the
 * device, else from the phone's own pose and field of view.
 */
#include "platform/ar/raycast_manager.h"

#include <cmath>

#include "platform/ar/ar_session.h"
#include "platform/ar/pose_driver.h"
#include "platform/core/app.h"
#include "platform/core/scene.h"
#include "platform/files/registration.h"
#include "platform/render/camera.h"

namespace platform {

namespace {

// The current scene is searched before the persistent one, and the first match wins.
const Camera* device_camera(App& app) {
  for (const Scene* s : {&app.scenes().current(), &app.scenes().persistent()})
    for (const Camera* c : s->components<Camera>())
      if (c->node().active_in_hierarchy() && follows_device(*c)) return c;
  return nullptr;
}

}  // namespace

Ray ArRaycastManager::screen_ray(Vec2 screen) const {
  if (const Camera* c = camera.try_get() ? camera.try_get() : device_camera(app())) {
    // A camera that renders into a target is read at the same fraction of its picture.
    const Vec2 pixels = c->target ? screen / app().screen().size() * c->pixel_size() : screen;
    return c->screen_point_to_ray(pixels);
  }
  const ArSession& ar = app().ar();
  const Pose pose = ar.camera_pose();
  const Vec2 size = app().screen().size();
  const Vec2 half = view_half_extents(ar.camera_field_of_view(), size.y > 0.0f ? size.x / size.y : 1.0f);
  // Maps pixels to -1..1: x 810 on a 1080 wide screen gives 0.5, so the ray passes half of half.x
  // to the right at distance 1.
  const Vec2 ndc = screen / size * 2.0f - 1.0f;
  const Vec3 eye{ndc.x * half.x, ndc.y * half.y, -1.0f};
  return {pose.position, glm::normalize(pose.rotation * eye)};
}

bool ArRaycastManager::raycast(Vec2 screen, std::vector<ArRaycastHit>& hits, TrackableType filter) const {
  return raycast(screen_ray(screen), hits, filter);
}

bool ArRaycastManager::raycast(const Ray& ray, std::vector<ArRaycastHit>& hits, TrackableType filter) const {
  return app().ar().raycast(ray, filter, hits);
}

namespace {
const Registration<ArRaycastManager> registration("ArRaycastManager", [](auto& t) {
  t.field("camera", &ArRaycastManager::camera);
});
}  // namespace

}  // namespace platform
