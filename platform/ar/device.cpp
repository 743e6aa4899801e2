#include "platform/ar/device.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/app.h"
#include "platform/render/camera.h"
#include "platform/core/scene.h"

namespace platform {

Quat DevicePose::rotation() const {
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

namespace {
void follow(Node& node, const DevicePose& pose) {
  if (!node.active_in_hierarchy()) return;
  for (const auto& c : node.components())
    if (auto* camera = dynamic_cast<Camera*>(c.get()); camera && camera->follow_device)
      node.transform().set_pose(pose.position, pose.rotation());
  for (const auto& child : node.children()) follow(*child, pose);
}
}  // namespace

void Device::update(App& app) {
  for (const Scene* s : {&app.scenes().current(), &app.scenes().persistent()})
    for (const auto& root : s->roots()) follow(*root, pose_);
}

}  // namespace platform
