#pragma once
// Plane detection over time on the simulated room. Each flat surface (the floor, the top of each
// box) is found only after it has been in view of the camera for a while, first as an estimated
// plane, then as a tracked one; its boundary is the convex hull of every part of it that has
// been inside the camera's view, so it grows towards the surface's real extent as the phone
// looks around.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ar/ar_settings.h"
#include "platform/ar/trackables.h"

namespace platform {

struct Room;

// What the camera sees in one picture.
struct CameraView {
  Pose pose;
  // Degrees across the picture's longer side (view_half_extents) and its width over height.
  float field_of_view = 60.0f;
  float aspect = 1.0f;
};

class PlaneDetector {
 public:
  // Forgets what was seen and takes the room's surfaces.
  void set_room(const Room& room);

  // One camera picture taken while tracking: what is in view counts as seen for one picture's
  // time (1 / frame rate). New and changed planes are added to `changes`; new planes get ids
  // from `next_id`, which then moves on.
  void observe(const CameraView& view, double now, const ArSettings& settings, TrackableId& next_id,
               PlaneChanges& changes);

  // In the order they were found.
  const std::vector<ArPlane>& planes() const { return planes_; }
  // Forgets every plane (as removed in `changes`) and what was seen.
  void clear(PlaneChanges& changes);

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Surface {
    std::string name;
    // The centre of the surface and its turn about the vertical (degrees).
    Vec3 centre{0.0f};
    float yaw = 0.0f;
    Vec2 half_size{0.0f};
    std::vector<Vec3> corners;
    // Pictures in which it was in view.
    long long pictures = 0;
    // What has been seen: the hull, as (x, z) of the surface's frame.
    std::vector<Vec2> seen;
    std::size_t plane = kNone;
  };

  // Leaves the part of `s` inside the view in `points_`, as (x, z) of its frame; tells whether
  // enough of it is in view.
  bool visible_part(const Surface& s, const CameraView& view, const ArSettings& settings);
  // The plane's pose, bounds and boundary from what has been seen; tells whether they changed.
  static bool shape_plane(const Surface& s, ArPlane& plane);

  std::vector<Surface> surfaces_;
  std::vector<ArPlane> planes_;
  // Reused between pictures.
  std::vector<Vec3> clip_a_, clip_b_;
  std::vector<Vec2> points_;
};

}  // namespace platform
