#pragma once
// The AR raycast service: rays from a point of the screen (pixels, origin bottom-left) against the
// planes the session has found, hits nearest first.

#include <vector>

#include "platform/ar/trackables.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

namespace platform {

class Camera;
struct Ray;

class ArRaycastManager : public Behaviour {
 public:
  // The camera whose picture the screen shows (one that renders into a target is read at the
  // same fraction of its picture). When not set: the first active camera that follows the device
  // (current scene first), else the phone's camera itself.
  Handle<Camera> camera;

  // Refills `hits` with the hits whose kind is in `filter`; tells whether there is any.
  bool raycast(Vec2 screen_point, std::vector<ArRaycastHit>& hits,
               TrackableType filter = TrackableType::all_planes) const;
  bool raycast(const Ray& ray, std::vector<ArRaycastHit>& hits, TrackableType filter = TrackableType::all_planes) const;

  // The ray from the camera through a point of the screen.
  Ray screen_ray(Vec2 screen_point) const;
};

}  // namespace platform
