/*
 * Gives the names of the AR enums as text and converts points between the world and a plane's own
 * frame, whose origin is the plane's pose and whose (x, z) become a Vec2.
 */
#include "platform/ar/trackables.h"

namespace platform {

const char* trackable_type_name(TrackableType type) {
  switch (type) {
    case TrackableType::none: return "none";
    case TrackableType::plane_within_polygon: return "plane_within_polygon";
    case TrackableType::plane_within_bounds: return "plane_within_bounds";
    case TrackableType::plane_within_infinity: return "plane_within_infinity";
    case TrackableType::plane_estimated: return "plane_estimated";
    case TrackableType::all_planes: return "all_planes";
  }
  // A filter joining several kinds may match no case above and ends here.
  return "a union of plane kinds";
}

const char* tracking_state_name(TrackingState state) { return state == TrackingState::tracking ? "tracking" : "lost"; }

const char* plane_kind_name(PlaneKind kind) { return kind == PlaneKind::estimated ? "estimated" : "tracked"; }

Vec2 ArPlane::to_local(Vec3 world) const {
  // The offset is removed before the rotation is undone, the reverse of to_world. The height over
  // the plane is dropped, so going there and back projects a point onto the plane.
  const Vec3 local = glm::inverse(pose.rotation) * (world - pose.position);
  return {local.x, local.z};
}

Vec3 ArPlane::to_world(Vec2 local) const { return pose.position + pose.rotation * Vec3(local.x, 0.0f, local.y); }

}  // namespace platform
