/*
 * Keeps the simulated phone's pose within its limits and loads the room lazily. Moves and turns
 * edit a copy of the pose and pass it to set_pose, which does the clamping.
 */
#include "platform/ar/device.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>


namespace platform {

Quat DevicePose::rotation() const {
  // Pitch turns about the right axis first and yaw about the vertical after it, so the view never
  // rolls.
  return glm::angleAxis(glm::radians(yaw), kUp) * glm::angleAxis(glm::radians(pitch), kRight);
}

void Device::set_pose(const DevicePose& pose) {
  pose_ = pose;
  pose_.pitch = std::clamp(pose_.pitch, -89.0f, 89.0f);
  pose_.position.y = std::max(pose_.position.y, 0.1f);
}

void Device::move(float forward, float right, float up) {
  const Quat heading = glm::angleAxis(glm::radians(pose_.yaw), kUp);
  DevicePose next = pose_;
  // The heading holds yaw alone, so looking down does not shorten a walk or push it into the
  // floor.
  next.position += heading * (kForward * forward + kRight * right) + kUp * up;
  set_pose(next);
}

void Device::turn(float yaw, float pitch) {
  DevicePose next = pose_;
  next.yaw = std::fmod(next.yaw + yaw, 360.0f);
  next.pitch += pitch;
  set_pose(next);
}

const Room& Device::room() {
  if (!room_) room_ = Room::load(room_file_);
  return *room_;
}

}  // namespace platform
