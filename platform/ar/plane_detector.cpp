/*
 * Grows planes out of camera pictures of a simulated room. set_room lays out flat rectangles, the
 * floor and each box top. For each picture, observe has visible_part clip every rectangle to the
 * view, merges what is left into the hull seen so far and counts the picture; enough pictures earn
 * the surface a plane, which shape_plane then fits to the hull. The visible points travel in the
 * shared buffer points_, so the merge must directly follow visible_part.
 */
#include "platform/ar/plane_detector.h"

#include <algorithm>
#include <cmath>

#include "platform/ar/polygon.h"
#include "platform/ar/room.h"
#include "platform/core/clock.h"

namespace platform {

namespace {

// Less than this much of a surface in the picture (square metres) is not enough to see it by.
constexpr float kMinVisibleArea = 0.01f;
constexpr float kNearClip = 0.05f;

Quat yaw_rotation(float degrees) { return glm::angleAxis(glm::radians(degrees), kUp); }

void note(std::vector<TrackableId>& list, TrackableId id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

}  // namespace

void PlaneDetector::set_room(const Room& room) {
  surfaces_.clear();
  planes_.clear();
  const auto add = [this](std::string name, Vec3 centre, float yaw, Vec2 half) {
    Surface s;
    s.name = std::move(name);
    s.centre = centre;
    s.yaw = yaw;
    s.half_size = half;
    const Quat turn = yaw_rotation(yaw);
    for (const Vec2 c : {Vec2(-half.x, -half.y), Vec2(half.x, -half.y), Vec2(half.x, half.y), Vec2(-half.x, half.y)})
      s.corners.push_back(centre + turn * Vec3(c.x, 0.0f, c.y));
    surfaces_.push_back(std::move(s));
  };
  add("floor", Vec3(0.0f), 0.0f, room.floor_size * 0.5f);
  for (const RoomBox& box : room.boxes) add(box.name, box.top_centre(), box.yaw, Vec2(box.size.x, box.size.z) * 0.5f);
}

// The surfaces stay but must be seen for the full time again. Their plane index is reset because
// it points into planes_, which is now empty.
void PlaneDetector::clear(PlaneChanges& changes) {
  for (const ArPlane& p : planes_) note(changes.removed, p.id);
  planes_.clear();
  for (Surface& s : surfaces_) {
    s.pictures = 0;
    s.seen.clear();
    s.plane = kNone;
  }
}

bool PlaneDetector::visible_part(const Surface& s, const CameraView& view, const ArSettings& settings) {
  points_.clear();
  const Vec3 eye = view.pose.position;
  // A surface that faces up is seen from above only.
  if (eye.y <= s.centre.y + 0.01f) return false;
  const Quat q = view.pose.rotation;
  const Vec3 f = q * kForward, r = q * kRight, u = q * kUp;
  const Vec2 half = view_half_extents(view.field_of_view, view.aspect);
  const float tan_h = half.x, tan_v = half.y;
  // Each normal points into the view. With tan_h 0.5, a point 2 m ahead passes the first two when
  // it is within 1 m of the view's axis sideways.
  const HalfSpace spaces[] = {
      {f * tan_h + r, eye}, {f * tan_h - r, eye}, {f * tan_v + u, eye}, {f * tan_v - u, eye},
      {f, eye + f * kNearClip}, {-f, eye + f * settings.range},
  };
  clip_a_ = s.corners;
  for (const HalfSpace& space : spaces) {
    clip(clip_a_, space, clip_b_);
    std::swap(clip_a_, clip_b_);
    if (clip_a_.size() < 3) return false;
  }
  const Quat back = glm::inverse(yaw_rotation(s.yaw));
  for (const Vec3& p : clip_a_) {
    const Vec3 local = back * (p - s.centre);
    points_.emplace_back(local.x, local.z);
  }
  return std::abs(signed_area(points_)) >= kMinVisibleArea;
}

// Needs a non-empty hull. If seen spans x from -1 to 3, the middle is 1, the extent 4 and the
// boundary runs from -2 to 2. The comparison must come before the old boundary is overwritten.
bool PlaneDetector::shape_plane(const Surface& s, ArPlane& plane) {
  Vec2 low = s.seen.front(), high = s.seen.front();
  for (const Vec2 p : s.seen) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  const Vec2 middle = (low + high) * 0.5f;
  const Quat turn = yaw_rotation(s.yaw);
  const bool changed = plane.boundary.size() != s.seen.size() ||
                       !std::equal(s.seen.begin(), s.seen.end(), plane.boundary.begin(),
                                   [middle](Vec2 a, Vec2 b) { return a - middle == b; });
  plane.pose = {s.centre + turn * Vec3(middle.x, 0.0f, middle.y), turn};
  plane.extent = high - low;
  plane.boundary.clear();
  for (const Vec2 p : s.seen) plane.boundary.push_back(p - middle);
  return changed;
}

void PlaneDetector::observe(const CameraView& view, double now, const ArSettings& settings, TrackableId& next_id,
                            PlaneChanges& changes) {
  for (Surface& s : surfaces_) {
    if (!visible_part(s, view, settings)) continue;
    ++s.pictures;
    // The old hull stands in for all earlier points, so memory does not grow with every picture.
    points_.insert(points_.end(), s.seen.begin(), s.seen.end());
    s.seen = convex_hull(points_);
    if (s.seen.size() < 3) continue;
    // At 30 pictures a second with detect_after 1.0 and estimated_for 0.5, 30 pictures make a
    // plane and 45 make it tracked. Pictures that miss the surface do not reset the count.
    const double seen_for = static_cast<double>(s.pictures) / settings.frame_rate;
    if (s.plane == kNone) {
      if (!Clock::reached(seen_for, settings.detect_after)) continue;
      ArPlane plane;
      plane.id = next_id++;
      plane.surface = s.name;
      plane.found_at = now;
      s.plane = planes_.size();
      planes_.push_back(std::move(plane));
      note(changes.added, planes_.back().id);
    }
    ArPlane& plane = planes_[s.plane];
    bool changed = shape_plane(s, plane);
    if (plane.kind == PlaneKind::estimated && Clock::reached(seen_for, settings.detect_after + settings.estimated_for)) {
      plane.kind = PlaneKind::tracked;
      changed = true;
    }
    // A plane still listed as added is not listed as updated too.
    const bool new_one = std::find(changes.added.begin(), changes.added.end(), plane.id) != changes.added.end();
    if (changed && !new_one) note(changes.updated, plane.id);
  }
}

}  // namespace platform
