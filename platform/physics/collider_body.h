#pragma once
// A collider's object in the physics world (the platform's own: it includes Bullet).

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

#include "platform/core/math.h"

namespace platform {

class PhysicsWorld;

struct ColliderBody {
  PhysicsWorld* world = nullptr;
  btCollisionObject object;
  // No shape when the collider could not have one (it is then not in Bullet's world).
  std::unique_ptr<btCollisionShape> shape;
  bool shaped = false;
  // What the object was last placed and shaped from.
  std::uint64_t pose_version = 0;
  std::uint64_t shape_version = 0;
  Vec3 scale{1.0f};
  // The versions at the last collision pass: the collider moved since when they differ.
  std::uint64_t passed_pose_version = 0;
  std::uint64_t passed_shape_version = 0;
  // Came into the world since the last collision pass: what it touches there it touched from
  // the start.
  bool arrived = true;
  // Its place in the world's list of members.
  std::size_t slot = 0;
  // Its place in the tree order of the scenes' colliders at the last sync.
  std::size_t order = 0;

  bool moved() const { return pose_version != passed_pose_version || shape_version != passed_shape_version; }
  void passed() {
    passed_pose_version = pose_version;
    passed_shape_version = shape_version;
    arrived = false;
  }
};

inline btVector3 to_bullet(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 from_bullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace platform
