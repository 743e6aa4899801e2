/*
 * Stores a node's local pose and derives the world pose when asked. Setters write local values and
 * call invalidate, which marks the node and its descendants dirty; the next world query goes
 * through local_to_world, which brings the parents up to date first and caches matrix and rotation
 * together. World setters convert into the parent's space, so what is kept is always local.
 */
#include "platform/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/node.h"

namespace platform {

void Transform::set_local_position(Vec3 p) {
  local_position_ = p;
  invalidate();
}

void Transform::set_local_rotation(Quat r) {
  // Unit length is kept here because mat4_cast expects it and repeated products drift from it.
  local_rotation_ = glm::normalize(r);
  invalidate();
}

void Transform::set_local_scale(Vec3 s) {
  local_scale_ = s;
  invalidate();
}

// A clean transform has clean parents, so a transform that is dirty already has dirty children.
// Only a clean transform needs a new version: whoever compares versions reads the pose, which
// cleans it, so a change after that reading finds it clean again.
void Transform::invalidate() {
  if (world_dirty_) return;
  world_dirty_ = true;
  ++version_;
  for (const auto& c : owner_.children_) c->transform_.invalidate();
}

Mat4 Transform::parent_to_world() const {
  return owner_.parent_ ? owner_.parent_->transform_.local_to_world() : Mat4(1.0f);
}

const Mat4& Transform::local_to_world() const {
  if (world_dirty_) {
    // Scale applies first, then rotation, then translation: unrotated, with scale 2 and position
    // (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
    Mat4 local = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                 glm::scale(Mat4(1.0f), local_scale_);
    world_ = parent_to_world() * local;
    world_rotation_ = owner_.parent_ ? owner_.parent_->transform_.rotation() * local_rotation_
                                     : local_rotation_;
    world_dirty_ = false;
  }
  return world_;
}

Mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

Vec3 Transform::position() const { return Vec3(local_to_world()[3]); }

Quat Transform::rotation() const {
  // Called for its effect: it refreshes world_rotation_ if the pose is dirty.
  local_to_world();
  return world_rotation_;
}

void Transform::set_position(Vec3 world) {
  // Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) is stored as (2, 0, 0).
  local_position_ = owner_.parent_ ? Vec3(glm::inverse(parent_to_world()) * Vec4(world, 1.0f)) : world;
  invalidate();
}

void Transform::set_rotation(Quat world) {
  local_rotation_ = glm::normalize(
      owner_.parent_ ? glm::inverse(owner_.parent_->transform_.rotation()) * world : world);
  invalidate();
}

void Transform::set_pose(Vec3 world_position, Quat world_rotation) {
  set_position(world_position);
  set_rotation(world_rotation);
}

Vec3 Transform::lossy_scale() const {
  Vec3 s = local_scale_;
  for (const Node* p = owner_.parent_; p; p = p->parent_) s *= p->transform_.local_scale_;
  return s;
}

Vec3 Transform::transform_point(Vec3 local) const { return Vec3(local_to_world() * Vec4(local, 1.0f)); }

Vec3 Transform::inverse_transform_point(Vec3 world) const {
  return Vec3(world_to_local() * Vec4(world, 1.0f));
}

Vec3 Transform::transform_direction(Vec3 local) const { return rotation() * local; }

void Transform::translate(Vec3 delta, bool world_space) {
  set_position(position() + (world_space ? delta : rotation() * delta));
}

void Transform::rotate(Vec3 degrees, bool world_space) {
  const Quat q = rotation_from_euler(degrees);
  // Multiplying on the left turns about the world's axes, on the right about the node's own.
  if (world_space)
    set_rotation(q * rotation());
  else
    set_local_rotation(local_rotation_ * q);
}

void Transform::look_at(Vec3 world_target, Vec3 world_up) {
  set_rotation(look_rotation(world_target - position(), world_up));
}

}  // namespace platform
