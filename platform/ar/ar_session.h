#pragma once
// The AR session: the App's service for what the phone's AR knows of the world around it (its
// camera's pose and pictures, whether it is tracking, the planes it has found, anchors) and for
// raycasts against the planes. One backend: the simulated phone in its room
// (simulated_ar.h). Behaviours reach it through the AR components (raycast, anchor, camera and
// plane managers), which the frame's AR step (ar_update.h) serves.

#include <optional>
#include <vector>

#include "platform/ar/trackables.h"
#include "platform/render/camera.h"

namespace platform {

// What one update of the session brought.
struct ArUpdate {
  // A new camera picture arrived (at most one a frame, at the camera's rate).
  bool camera_frame = false;
  ArCameraFrame frame;
  // Plane changes since the last update.
  PlaneChanges changes;
};

class ArSession {
 public:
  virtual ~ArSession() = default;

  // Step 3 of the frame: tracking, the camera's picture and the planes at unscaled run time
  // `now`, for a picture of the screen's shape.
  virtual const ArUpdate& update(double now, Vec2 screen_size) = 0;

  virtual TrackingState tracking() const = 0;
  // Where the phone's camera is and where it looks (along its -z).
  virtual Pose camera_pose() const = 0;
  // Degrees the phone's camera sees across the longer side of its picture (view_half_extents).
  virtual float camera_field_of_view() const = 0;
  // Camera pictures a second.
  virtual double camera_frame_rate() const = 0;

  // The planes found so far, in the order they were found.
  virtual const std::vector<ArPlane>& planes() const = 0;
  const ArPlane* find_plane(TrackableId id) const;

  // Refills `hits` with the hits of the ray on the planes whose kind is in `filter`, nearest
  // first; tells whether there is any.
  virtual bool raycast(const Ray& ray, TrackableType filter, std::vector<ArRaycastHit>& hits) const = 0;

  // A new anchor at `pose`; nothing while tracking is lost. The anchor manager gives each anchor
  // a node (an ArAnchor); the frame's AR step drops an anchor that no node holds.
  virtual std::optional<ArAnchorData> add_anchor(const Pose& pose) = 0;
  virtual void remove_anchor(TrackableId id) = 0;
  virtual const std::vector<ArAnchorData>& anchors() const = 0;

  // Tracking is lost for the next `frames` updates, whatever the phone does (scripts, tests).
  virtual void force_tracking_lost(int frames) = 0;
};

}  // namespace platform
