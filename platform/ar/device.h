#pragma once
// The simulated phone: where it is in the room and where its camera looks. The window's keys, a
// script or a test move it; its AR session (simulated_ar.h) sees the room from there, and cameras
// that follow the device take its pose every frame.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/ar/room.h"
#include "platform/core/math.h"

namespace platform {

struct DevicePose {
  Vec3 position{0.0f, 1.4f, 2.5f};
  // Degrees about the vertical; 0 looks along -z, positive turns left.
  float yaw = 0.0f;
  // Degrees; negative looks down.
  float pitch = -30.0f;
  Quat rotation() const;
};

class Device {
 public:
  explicit Device(std::filesystem::path room_file) : room_file_(std::move(room_file)) {}

  const DevicePose& pose() const { return pose_; }
  void set_pose(const DevicePose& pose);
  // Walks `forward` and `right` metres in the floor plane along where the phone looks, and rises
  // `up` metres (the phone stays 0.1 m above the floor at least).
  void move(float forward, float right, float up);
  // Turns by degrees; the pitch stays within -89..89.
  void turn(float yaw, float pitch);

  // The room, read from its file the first time it is needed (FileError when it cannot be).
  const Room& room();
  void set_room(Room room) {
    room_ = std::move(room);
    ++room_version_;
  }
  // Changes each time the room is set.
  std::uint64_t room_version() const { return room_version_; }

 private:
  std::filesystem::path room_file_;
  std::optional<Room> room_;
  std::uint64_t room_version_ = 0;
  DevicePose pose_;
};

}  // namespace platform
