#pragma once
// Colliders: the shapes of nodes that the App's physics world answers raycasts and presses
// against. Sizes are in the node's local units, so a collider grows and shrinks with its node's
// scale; `center` is its offset from the node's origin, also in local units. Bullet's shapes are
// kept behind the physics world (physics_world.cpp); nothing of Bullet shows here.

#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"

class btCollisionShape;

namespace platform {

template <class T>
class TypeBuilder;
class PhysicsWorld;
struct ColliderBody;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  Vec3 center() const { return center_; }
  void set_center(Vec3 center);

  // The shape at the node's world scale (the absolute scale up the chain), centred on the origin.
  // Failure when the collider cannot have one (a mesh collider without a mesh renderer).
  virtual std::unique_ptr<btCollisionShape> make_shape(Vec3 world_scale) const = 0;
  // Changes when what the shape is made from changes, so that the world makes it again.
  virtual std::uint64_t shape_version() const { return shape_version_; }

  static void describe(TypeBuilder<Collider>& type);

 protected:
  void shape_changed() { ++shape_version_; }

 private:
  friend class PhysicsWorld;

  Vec3 center_{0.0f};
  std::uint64_t shape_version_ = 0;
  // Its object in the physics world, while it is in one.
  std::unique_ptr<ColliderBody> body_;
};

// A box of `size` (local units) around the centre.
class BoxCollider : public Collider {
 public:
  Vec3 size() const { return size_; }
  void set_size(Vec3 size);
  std::unique_ptr<btCollisionShape> make_shape(Vec3 world_scale) const override;
  static void describe(TypeBuilder<BoxCollider>& type);

 private:
  Vec3 size_{1.0f};
};

// A sphere; with a scale that differs by axis, the largest axis sets its radius.
class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void set_radius(float radius);
  std::unique_ptr<btCollisionShape> make_shape(Vec3 world_scale) const override;
  static void describe(TypeBuilder<SphereCollider>& type);

 private:
  float radius_ = 0.5f;
};

// A capsule along a local axis (0 x, 1 y, 2 z); `height` is its whole length, caps included. The
// larger scale across the axis sets the radius, the scale along it the height.
class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void set_radius(float radius);
  float height() const { return height_; }
  void set_height(float height);
  int direction() const { return direction_; }
  // Failure for anything but 0, 1 or 2.
  void set_direction(int axis);
  std::unique_ptr<btCollisionShape> make_shape(Vec3 world_scale) const override;
  void after_fields_set() override;
  static void describe(TypeBuilder<CapsuleCollider>& type);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// The shape of the primitive that the node's mesh renderer draws (size 1 around the origin). A
// sphere scaled differently by axis takes its largest axis, as a sphere collider does.
class MeshCollider : public Collider {
 public:
  std::unique_ptr<btCollisionShape> make_shape(Vec3 world_scale) const override;
  // Follows the renderer's primitive too.
  std::uint64_t shape_version() const override;
};

}  // namespace platform
