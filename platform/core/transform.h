#pragma once
// The pose of a node: local position, rotation and scale relative to its parent; world values
// are derived and cached until the node or one of its parents moves.

#include <cstdint>

#include "platform/core/math.h"

namespace platform {

class Node;

class Transform {
 public:
  explicit Transform(Node& owner) : owner_(owner) {}

  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_position(Vec3 p);
  void set_local_rotation(Quat r);
  void set_local_scale(Vec3 s);
  Vec3 local_euler() const { return euler_from_rotation(local_rotation_); }
  void set_local_euler(Vec3 degrees) { set_local_rotation(rotation_from_euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  void set_position(Vec3 world);
  void set_rotation(Quat world);
  void set_pose(Vec3 world_position, Quat world_rotation);
  // Product of the scales up the chain, ignoring skew.
  Vec3 lossy_scale() const;

  const Mat4& local_to_world() const;
  Mat4 world_to_local() const;
  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;
  Vec3 transform_direction(Vec3 local) const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 right() const { return rotation() * kRight; }

  void translate(Vec3 delta, bool world_space = false);
  // Turns by Euler degrees about the node's own axes, or the world's.
  void rotate(Vec3 degrees, bool world_space = false);
  void look_at(Vec3 world_target, Vec3 world_up = kUp);

  // Changes whenever the world pose or scale may have changed (the node, a parent, a new parent):
  // a system that keeps a copy of the pose compares it with the one it saw last.
  std::uint64_t version() const { return version_; }

 private:
  friend class Node;
  void invalidate();
  Mat4 parent_to_world() const;

  Node& owner_;
  Vec3 local_position_{0.0f};
  Quat local_rotation_ = identity_rotation();
  Vec3 local_scale_{1.0f};
  mutable Mat4 world_{1.0f};
  mutable Quat world_rotation_ = identity_rotation();
  mutable bool world_dirty_ = true;
  std::uint64_t version_ = 0;
};

}  // namespace platform
