/*
 * Turns each collider's settings and its node's world scale into a Bullet shape, and registers the
 * collider types with their properties. Setters only raise a version number; the physics world
 * compares it at its next sync and calls make_shape again when it differs, so several changes
 * between two syncs cost one new shape. Shapes are built around the origin, since the world adds
 * the centre when it places the object.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_index.h"
#include "platform/core/node.h"
#include "platform/files/registration.h"
#include "platform/physics/collider_body.h"
#include "platform/physics/physics_world.h"

namespace platform {

namespace {

// A node scaled to nothing (a pinch may take it there, or past it) keeps a sliver of a shape:
// Bullet's shapes need a size.
constexpr float kThinnest = 1e-4f;

// Takes half sizes, as Bullet's boxes and cylinders do. The absolute value gives a node mirrored
// by -2 the same shape as one scaled by 2, and the floor works per axis, so one flat axis leaves
// the other two as they are.
Vec3 extent(Vec3 local, Vec3 world_scale) {
  const Vec3 e = glm::abs(local * world_scale);
  return glm::max(e, Vec3(kThinnest));
}

float thinnest(float v) { return std::max(std::abs(v), kThinnest); }

float largest(Vec3 scale) { return std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)}); }

std::unique_ptr<btCollisionShape> sphere(float radius) { return std::make_unique<btSphereShape>(thinnest(radius)); }

}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
  // Bullet's object points back at this collider and the member list holds its address, so it has
  // to leave the world before its memory goes.
  if (body_) body_->world->remove(*this);
}

void Collider::set_center(Vec3 center) {
  center_ = center;
  // The centre is no part of the shape, but raising the version is what makes the sync place a
  // collider again when its node stood still.
  shape_changed();
}

void Collider::describe(TypeBuilder<Collider>& t) { t.property("center", &Collider::center, &Collider::set_center); }

void BoxCollider::set_size(Vec3 size) {
  size_ = size;
  shape_changed();
}

std::unique_ptr<btCollisionShape> BoxCollider::make_shape(Vec3 world_scale) const {
  return std::make_unique<btBoxShape>(to_bullet(extent(size_ * 0.5f, world_scale)));
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.base<Collider>();
  t.property("size", &BoxCollider::size, &BoxCollider::set_size);
}

void SphereCollider::set_radius(float radius) {
  radius_ = radius;
  shape_changed();
}

std::unique_ptr<btCollisionShape> SphereCollider::make_shape(Vec3 world_scale) const {
  // Radius 0.5 at scale (1, -3, 2) gives 0.5 * 3 = 1.5.
  return sphere(radius_ * largest(world_scale));
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.base<Collider>();
  t.property("radius", &SphereCollider::radius, &SphereCollider::set_radius);
}

void CapsuleCollider::set_radius(float radius) {
  radius_ = radius;
  shape_changed();
}

void CapsuleCollider::set_height(float height) {
  height_ = height;
  shape_changed();
}

namespace {
void check_axis(int axis) {
  if (axis < 0 || axis > 2) throw Failure("a capsule's direction is 0 (x), 1 (y) or 2 (z), not " + std::to_string(axis));
}
}  // namespace

void CapsuleCollider::set_direction(int axis) {
  // Checked before the assignment, so a refused axis leaves the collider unchanged.
  check_axis(axis);
  direction_ = axis;
  shape_changed();
}

// The direction is described as a plain field, which is written without set_direction's check.
// make_shape uses it as an index into the scale, so it has to be 0, 1 or 2 by then.
void CapsuleCollider::after_fields_set() { check_axis(direction_); }

std::unique_ptr<btCollisionShape> CapsuleCollider::make_shape(Vec3 world_scale) const {
  const Vec3 s = glm::abs(world_scale);
  // Radius 0.5 and height 2 along y at scale (1, 3, 2): across is 2, the radius 1, and the part
  // between the caps 2 * 3 - 2 * 1 = 4. A height shorter than the two caps leaves 0 between them,
  // which is a sphere.
  const float across = direction_ == 0 ? std::max(s.y, s.z) : direction_ == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  const float radius = thinnest(radius_ * across);
  // Bullet's height is the part between the caps.
  const float between = std::max(std::abs(height_) * s[direction_] - 2.0f * radius, 0.0f);
  if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(radius, between);
  if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(radius, between);
  // Bullet's plain capsule stands along y, the one axis left here.
  return std::make_unique<btCapsuleShape>(radius, between);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  t.base<Collider>();
  t.property("radius", &CapsuleCollider::radius, &CapsuleCollider::set_radius);
  t.property("height", &CapsuleCollider::height, &CapsuleCollider::set_height);
  t.field("direction", &CapsuleCollider::direction_);
}

namespace {

const MeshRenderer& renderer_of(const MeshCollider& collider) {
  if (const auto* r = collider.node().get_component<MeshRenderer>()) return *r;
  throw Failure("the MeshCollider on '" + collider.node().path() + "' has no MeshRenderer to take its shape from");
}

}  // namespace

std::uint64_t MeshCollider::shape_version() const {
  const auto* r = node().get_component<MeshRenderer>();
  // The low three bits carry the primitive plus one, and 0 means no renderer, so gaining, losing
  // or switching it changes the version as a setter does. Version 5 with primitive value 2 gives 5
  // * 8 + 3 = 43. Three bits have room for primitive values 0 to 6; a larger one would run into
  // the version above.
  const std::uint64_t primitive = r ? static_cast<std::uint64_t>(r->primitive) + 1 : 0;
  return (Collider::shape_version() << 3) | primitive;
}

std::unique_ptr<btCollisionShape> MeshCollider::make_shape(Vec3 world_scale) const {
  const Vec3 s = glm::abs(world_scale);
  // Cylinders and cones stay round in Bullet, so the larger of the x and z scales sets their
  // radius.
  const float across = std::max(s.x, s.z);
  switch (renderer_of(*this).primitive) {
    case Primitive::box: return std::make_unique<btBoxShape>(to_bullet(extent(Vec3(0.5f), s)));
    // A plane has no height of its own; extent raises the zero to kThinnest, which makes it a very
    // thin box.
    case Primitive::plane: return std::make_unique<btBoxShape>(to_bullet(extent(Vec3(0.5f, 0.0f, 0.5f), s)));
    case Primitive::cylinder:
      return std::make_unique<btCylinderShape>(to_bullet(extent(Vec3(0.5f), Vec3(across, s.y, across))));
    case Primitive::cone: {
      // Unlike the half sizes above, a cone takes its full height.
      auto cone = std::make_unique<btConeShape>(thinnest(0.5f * across), thinnest(s.y));
      // Bullet grows a cone by its margin; the mesh has none.
      cone->setMargin(0.0f);
      return cone;
    }
    case Primitive::wedge: {
      // The ramp's six corners: its full-height face at +z, its slope down to the bottom edge at -z.
      auto hull = std::make_unique<btConvexHullShape>();
      for (const Vec3 corner : {Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, -0.5f, -0.5f), Vec3(-0.5f, -0.5f, 0.5f),
                                Vec3(0.5f, -0.5f, 0.5f), Vec3(-0.5f, 0.5f, 0.5f), Vec3(0.5f, 0.5f, 0.5f)})
        hull->addPoint(to_bullet(corner * s), false);
      // The corners were added without updating the bounds, so they are computed once here, after
      // the last corner.
      hull->recalcLocalAabb();
      // A hull grows by its margin, and Bullet's ray test misses a hull without one; a tenth of a
      // millimetre is both.
      hull->setMargin(1e-4f);
      return hull;
    }
    case Primitive::sphere:
    case Primitive::dot: break;
  }
  return sphere(0.5f * largest(s));
}

namespace {
const Registration<Collider> collider("Collider", &Collider::describe);
const Registration<BoxCollider> box("BoxCollider", &BoxCollider::describe);
const Registration<SphereCollider> sphere_type("SphereCollider", &SphereCollider::describe);
const Registration<CapsuleCollider> capsule("CapsuleCollider", &CapsuleCollider::describe);
// Only the base's centre is described: the rest of the shape comes from the renderer.
const Registration<MeshCollider> mesh("MeshCollider", [](auto& t) { t.template base<Collider>(); });
const IndexedKind<Collider> collider_kind;
}  // namespace

}  // namespace platform
