#pragma once
// The AR session of the simulated phone: its camera takes pictures of the room at the room's
// frame rate; tracking holds while the phone moves and turns slower than the room's limits
// between two pictures; while it holds, each picture lets plane detection see more of the room.
// The world does not drift, so anchors keep the pose they were given.

#include <cstdint>
#include <optional>

#include "platform/ar/ar_session.h"
#include "platform/ar/plane_detector.h"

namespace platform {

class Device;

class SimulatedAr final : public ArSession {
 public:
  explicit SimulatedAr(Device& device) : device_(device) {}

  const ArUpdate& update(double now, Vec2 screen_size) override;
  TrackingState tracking() const override;
  Pose camera_pose() const override;
  float camera_field_of_view() const override;
  double camera_frame_rate() const override;
  const std::vector<ArPlane>& planes() const override { return detector_.planes(); }
  bool raycast(const Ray& ray, TrackableType filter, std::vector<ArRaycastHit>& hits) const override;
  std::optional<ArAnchorData> add_anchor(const Pose& pose) override;
  void remove_anchor(TrackableId id) override;
  const std::vector<ArAnchorData>& anchors() const override { return anchors_; }
  void force_tracking_lost(int frames) override;

 private:
  // Takes the room anew when the device has another one.
  void follow_room();
  // The picture's movement since the last one is within the room's limits.
  bool steady(const Pose& pose, long long index) const;

  Device& device_;
  PlaneDetector detector_;
  std::uint64_t room_version_ = 0;
  bool have_room_ = false;
  ArUpdate update_;
  // The last picture: its index and the camera's pose then.
  long long picture_ = -1;
  std::optional<Pose> picture_pose_;
  bool moving_too_fast_ = false;
  int forced_lost_ = 0;
  bool forced_this_frame_ = false;
  std::vector<ArAnchorData> anchors_;
  TrackableId next_id_ = 1;
};

}  // namespace platform
