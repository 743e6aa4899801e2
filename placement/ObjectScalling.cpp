/*
 * Each frame turns touches into a selection and then into a scale change. A touch casts a ray from
 * the main camera through finger 0, and a hit replaces the selection kept in app-wide state. With
 * exactly two touches the pinch then resizes whatever that state holds, even when this frame's ray
 * missed.
 */
#include "placement/ObjectScalling.h"

#include "placement/pinch.h"
#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace {
// World units a selecting ray reaches.
constexpr float kReach = 100.0f;
}  // namespace

platform::Handle<platform::Node>& ObjectScalling::selectedObject(platform::App& app) {
  return app.state<Shared>().selectedObject;
}

void ObjectScalling::on_update() {
  const platform::Input& input = app().input();
  if (input.touch_count() >= 1) {
    const platform::Camera* camera = app().main_camera();
    if (!camera) throw platform::EmptyReference("no active camera on a node tagged \"MainCamera\"");
    const platform::Ray ray = camera->screen_point_to_ray(input.touch(0).position);
    if (const auto hit = app().physics().raycast(ray, kReach)) selectedObject(app()) = platform::Handle<platform::Node>(hit->node);
  }
  platform::Node* selected = selectedObject(app()).try_get();
  if (input.touch_count() != 2 || !selected) return;
  const float shrink = pinch_shrink(input);
  platform::Transform& t = selected->transform();
  // Spreading gives a negative shrink, so subtracting it enlarges: fingers going from 100 to 103
  // pixels apart add 3 to each axis.
  t.set_local_scale(t.local_scale() - platform::Vec3(shrink));
}

namespace {
const platform::Registration<ObjectScalling> registration("ObjectScalling");
}  // namespace
