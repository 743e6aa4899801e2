#pragma once
// What the AR session tracks, as plain data: planes found on the room's surfaces, hits of a
// raycast against them, anchors, and what one camera frame brings.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

// Ids of planes and anchors: given once, never reused while the App lives; 0 is none.
using TrackableId = std::uint64_t;

struct Pose {
  Vec3 position{0.0f};
  Quat rotation = identity_rotation();
};

// Kinds of raycast hit, as flags: a filter is a union of them.
enum class TrackableType : unsigned {
  none = 0,
  // Inside a detected plane's boundary polygon.
  plane_within_polygon = 1u << 0,
  // Inside the rectangle that bounds the polygon.
  plane_within_bounds = 1u << 1,
  // Anywhere on the plane's infinite extension.
  plane_within_infinity = 1u << 2,
  // On a plane that is still estimated (inside its bounds).
  plane_estimated = 1u << 3,
  all_planes = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3),
};
constexpr TrackableType operator|(TrackableType a, TrackableType b) {
  return static_cast<TrackableType>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool any(TrackableType filter, TrackableType kind) {
  return (static_cast<unsigned>(filter) & static_cast<unsigned>(kind)) != 0;
}
const char* trackable_type_name(TrackableType type);

enum class TrackingState { tracking, lost };
const char* tracking_state_name(TrackingState state);

enum class PlaneKind {
  // Just found: only its rough bounds are trusted.
  estimated,
  // Confirmed: its polygon is what has been seen of the surface.
  tracked,
};
const char* plane_kind_name(PlaneKind kind);

// A horizontal plane, facing up. Its frame: `pose.rotation` turns the plane's own x and z axes
// (those of the surface it lies on) into the world's; the boundary is given in that frame around
// `pose.position`, the centre of the bounds.
struct ArPlane {
  TrackableId id = 0;
  PlaneKind kind = PlaneKind::estimated;
  // The surface it lies on: "floor" or the name of a box of the room.
  std::string surface;
  Pose pose;
  // Width (x) and depth (z) of the rectangle that bounds the boundary.
  Vec2 extent{0.0f};
  // Convex, counter-clockwise seen from above, as (x, z) of the plane's frame.
  std::vector<Vec2> boundary;
  // Unscaled run time when it was found (the renderer fades it in from there).
  double found_at = 0.0;

  // The plane's frame coordinates (x, z) of a world point.
  Vec2 to_local(Vec3 world) const;
  Vec3 to_world(Vec2 local) const;
};

struct ArRaycastHit {
  TrackableId trackable = 0;
  TrackableType type = TrackableType::none;
  Pose pose;
  // Along the ray, in metres.
  float distance = 0.0f;
};

struct ArAnchorData {
  TrackableId id = 0;
  Pose pose;
};

// The session's plane changes since the last delivery, by id.
struct PlaneChanges {
  std::vector<TrackableId> added, updated, removed;
  bool empty() const { return added.empty() && updated.empty() && removed.empty(); }
  void clear() {
    added.clear();
    updated.clear();
    removed.clear();
  }
};

// One picture of the phone's camera.
struct ArCameraFrame {
  // Counts from 0 at the camera's rate.
  long long index = 0;
  // Unscaled run time of the picture, seconds.
  double timestamp = 0.0;
  TrackingState tracking = TrackingState::tracking;
};

}  // namespace platform
