/*
 * Maps points between world, screen and viewport space for a camera, keeps its render target at
 * the right size, and ties camera and mesh renderer fields to their names in scene data. The
 * mappings share one pixel size, taken from the screen or the target, and from it the aspect
 * ratio. Loading fills the fields first; the hook that runs after them then makes the target
 * texture from what was read.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/app.h"
#include "platform/core/component_index.h"
#include "platform/core/failure.h"
#include "platform/core/scene.h"
#include "platform/files/registration.h"

namespace platform {

// Each side must be 1 to 8192 pixels; anything else throws, so no texture of an unusable size
// exists.
RenderTexture::RenderTexture(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
    throw Failure("a render texture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
}

Vec2 Camera::pixel_size() const {
  // The screen decides even while the target is missing or still has the old size.
  if (screen_sized_target) return app().screen().size();
  if (target) return {static_cast<float>(target->width()), static_cast<float>(target->height())};
  return app().screen().size();
}

float Camera::aspect() const {
  const Vec2 s = pixel_size();
  // A size of no height gives 1 instead of a division by zero.
  return s.y > 0.0f ? s.x / s.y : 1.0f;
}

Mat4 Camera::view() const {
  const Transform& t = transform();
  // Built from position and rotation alone, so the node's scale does not distort the view.
  return glm::inverse(glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
}

Mat4 Camera::projection() const {
  return perspective_projection(field_of_view, aspect(), near_clip, far_clip);
}

Vec3 Camera::world_to_screen(Vec3 world) const {
  const Vec4 eye = view() * Vec4(world, 1.0f);
  const Vec4 clip = projection() * eye;
  const Vec2 size = pixel_size();
  // A point with no perspective divide gets the corner (0, 0) and its depth.
  if (clip.w == 0.0f) return {0.0f, 0.0f, -eye.z};
  const Vec2 ndc = Vec2(clip) / clip.w;
  // z is the depth along the view axis, negative behind the camera, which callers must check.
  return {(ndc.x + 1.0f) * 0.5f * size.x, (ndc.y + 1.0f) * 0.5f * size.y, -eye.z};
}

Vec3 Camera::screen_to_world(Vec3 screen) const {
  const Vec2 size = pixel_size();
  const Vec2 half = view_half_extents(field_of_view, aspect());
  const Vec2 ndc{screen.x / size.x * 2.0f - 1.0f, screen.y / size.y * 2.0f - 1.0f};
  // The half extents are those at depth 1, so they grow with screen.z. On an 800 pixel wide view,
  // x = 600 gives ndc 0.5, and at depth 2 an eye x of exactly half.x.
  const Vec3 eye{ndc.x * half.x * screen.z, ndc.y * half.y * screen.z, -screen.z};
  return transform().position() + transform().rotation() * eye;
}

Vec3 Camera::viewport_to_screen(Vec3 v) const {
  const Vec2 size = pixel_size();
  return {v.x * size.x, v.y * size.y, v.z};
}

Vec3 Camera::screen_to_viewport(Vec3 s) const {
  const Vec2 size = pixel_size();
  return {s.x / size.x, s.y / size.y, s.z};
}

Ray Camera::screen_point_to_ray(Vec2 screen) const {
  const Vec3 origin = transform().position();
  // Depth 1 keeps the point apart from the origin; at depth 0 there would be no direction to
  // normalize.
  return {origin, glm::normalize(screen_to_world({screen.x, screen.y, 1.0f}) - origin)};
}

template <>
struct Codec<Primitive> : PlainCopy<Primitive> {
  static constexpr const char* names[] = {"box", "cylinder", "sphere", "plane", "cone", "dot", "wedge"};
  // Spells out the list above again, so a new name goes in both.
  static std::string kind() { return "a primitive (box, cylinder, sphere, plane, cone, dot, wedge)"; }
  static void read(const Json& j, Primitive& out, LoadContext& c) { read_named(j, out, c, names, kind()); }
};

void Camera::fit_target() {
  const Vec2 screen = app().screen().size();
  const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
  // A changed size makes a new texture; whoever shares the old one keeps it at the old size.
  if (!target || target->width() != w || target->height() != h) target = std::make_shared<RenderTexture>(w, h);
}

void fit_screen_sized_targets(App& app) {
  for (Scene* scene : {&app.scenes().current(), &app.scenes().persistent()})
    for (Camera* camera : scene->components<Camera>())
      if (camera->screen_sized_target) camera->fit_target();
}

void Camera::after_fields_set() {
  // The screen's size wins over a fixed target size.
  if (screen_sized_target) {
    fit_target();
    return;
  }
  if (target_size_.x > 0.0f && target_size_.y > 0.0f)
    target = std::make_shared<RenderTexture>(static_cast<int>(target_size_.x), static_cast<int>(target_size_.y));
}

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::field_of_view);
  t.field("nearClip", &Camera::near_clip);
  t.field("farClip", &Camera::far_clip);
  t.field("background", &Camera::background);
  t.field("followDevice", &Camera::follow_device);
  t.field("depth", &Camera::depth);
  t.field("cullingMask", &Camera::culling_mask);
  t.field("targetSize", &Camera::target_size_);
  t.field("screenSizedTarget", &Camera::screen_sized_target);
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.field("primitive", &MeshRenderer::primitive);
  t.field("color", &MeshRenderer::color);
  t.field("lit", &MeshRenderer::lit);
}

namespace {
const Registration<Camera> camera("Camera", &Camera::describe);
const Registration<MeshRenderer> mesh_renderer("MeshRenderer", &MeshRenderer::describe);
const IndexedKind<Camera> camera_kind;
const IndexedKind<MeshRenderer> mesh_renderer_kind;
}  // namespace

}  // namespace platform
