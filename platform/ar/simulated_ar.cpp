/*
 * Runs the phone's AR in steps of camera pictures. Each update first takes over a changed room,
 * then works out which picture is due; when it is a new one, its movement since the last picture
 * decides whether tracking holds, and only then does the detector see it. Raycasts work on the
 * planes found so far. Planes and anchors draw their ids from one counter, so no id is shared
 * between them. The update returned is a reference to a member that the next call overwrites.
 */
#include "platform/ar/simulated_ar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ar/device.h"
#include "platform/ar/polygon.h"
#include "platform/core/clock.h"

namespace platform {

namespace {

float degrees_between(Quat a, Quat b) {
  // A quaternion and its negative are the same rotation, hence abs; the cap at 1 keeps rounding
  // from pushing acos out of its domain. A dot of 0.7071 gives 2 * 45 = 90 degrees.
  const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
  return glm::degrees(2.0f * std::acos(d));
}

bool within_bounds(const ArPlane& plane, Vec2 local) {
  return std::abs(local.x) <= plane.extent.x * 0.5f && std::abs(local.y) <= plane.extent.y * 0.5f;
}

// The most telling kind of the hit that the filter takes, or none.
TrackableType hit_kind(const ArPlane& plane, Vec2 local, TrackableType filter) {
  // An estimated plane answers to its own kind alone and only within its bounds; its extension is
  // never hit.
  if (plane.kind == PlaneKind::estimated)
    return any(filter, TrackableType::plane_estimated) && within_bounds(plane, local) ? TrackableType::plane_estimated
                                                                                      : TrackableType::none;
  if (any(filter, TrackableType::plane_within_polygon) && inside_convex(plane.boundary, local))
    return TrackableType::plane_within_polygon;
  if (any(filter, TrackableType::plane_within_bounds) && within_bounds(plane, local))
    return TrackableType::plane_within_bounds;
  if (any(filter, TrackableType::plane_within_infinity)) return TrackableType::plane_within_infinity;
  return TrackableType::none;
}

}  // namespace

void SimulatedAr::follow_room() {
  // have_room_ covers the first call, when both versions may still be 0 though no room was taken.
  if (have_room_ && device_.room_version() == room_version_) return;
  const Room& room = device_.room();
  // Must come before set_room, which drops the planes silently; this way their ids are reported as
  // removed.
  detector_.clear(update_.changes);
  detector_.set_room(room);
  room_version_ = device_.room_version();
  have_room_ = true;
}

const ArUpdate& SimulatedAr::update(double now, Vec2 screen_size) {
  update_.changes.clear();
  update_.camera_frame = false;
  follow_room();
  // Latched before the count goes down, so tracking() answers the same until the next update. A
  // count of 2 loses tracking for exactly two updates.
  forced_this_frame_ = forced_lost_ > 0;
  if (forced_lost_ > 0) --forced_lost_;

  const ArSettings& settings = device_.room().ar;
  // The index of the latest picture due: at 30 a second, now = 0.05 gives floor(1.5) = 1. The next
  // line moves on by one when Clock::reached already accepts the following picture's time, which
  // floor can miss through rounding.
  auto due = static_cast<long long>(std::floor(now * settings.frame_rate));
  if (Clock::reached(now, static_cast<double>(due + 1) / settings.frame_rate)) ++due;
  // Between pictures nothing more happens. If several came due since the last update, only the
  // latest is taken.
  if (due <= picture_) return update_;

  const Pose pose = camera_pose();
  // Needs the previous picture's index and pose, so it runs before both are replaced. The first
  // picture has nothing to compare with and counts as steady.
  moving_too_fast_ = picture_pose_ && !steady(pose, due);
  picture_ = due;
  picture_pose_ = pose;
  update_.camera_frame = true;
  update_.frame = {due, static_cast<double>(due) / settings.frame_rate, tracking()};
  // A lost picture is still reported, but the detector does not see it, so it adds no time in
  // view.
  if (tracking() == TrackingState::lost) return update_;
  const float aspect = screen_size.y > 0.0f ? screen_size.x / screen_size.y : 1.0f;
  detector_.observe({pose, settings.field_of_view, aspect}, now, settings, next_id_, update_.changes);
  return update_;
}

bool SimulatedAr::steady(const Pose& pose, long long index) const {
  const ArSettings& settings = device_.room().ar;
  // The caller passes an index greater than picture_, so this is above zero. From picture 10 to 12
  // at 30 a second it is 1/15 s, and a move of 0.1 m is then 1.5 m/s.
  const double seconds = static_cast<double>(index - picture_) / settings.frame_rate;
  const double speed = glm::length(pose.position - picture_pose_->position) / seconds;
  const double turn = degrees_between(pose.rotation, picture_pose_->rotation) / seconds;
  return speed <= settings.max_speed && turn <= settings.max_turn_rate;
}

TrackingState SimulatedAr::tracking() const {
  return forced_this_frame_ || moving_too_fast_ ? TrackingState::lost : TrackingState::tracking;
}

Pose SimulatedAr::camera_pose() const {
  const DevicePose& p = device_.pose();
  return {p.position, p.rotation()};
}

float SimulatedAr::camera_field_of_view() const { return device_.room().ar.field_of_view; }

double SimulatedAr::camera_frame_rate() const { return device_.room().ar.frame_rate; }

bool SimulatedAr::raycast(const Ray& ray, TrackableType filter, std::vector<ArRaycastHit>& hits) const {
  hits.clear();
  // The direction need not have unit length; t counts in directions, and t * length is the
  // distance. From 1.4 m straight down with direction (0, -2, 0) to the floor, t is 0.7 and the
  // distance 1.4.
  const float length = glm::length(ray.direction);
  if (length == 0.0f) return false;
  // A plane's extension is the guess for where the camera has found no plane. Where the ray goes
  // on to a plane that was found there, that plane is what the camera sees: a table top's
  // extension must not float the indicator in the air over the floor beyond the table.
  float seen = std::numeric_limits<float>::infinity();
  for (const ArPlane& plane : planes()) {
    const float height = plane.pose.position.y;
    // Planes face up: a ray from below meets their back.
    if (ray.origin.y <= height || ray.direction.y >= 0.0f) continue;
    const float t = (height - ray.origin.y) / ray.direction.y;
    const Vec3 at = ray.origin + ray.direction * t;
    const Vec2 local = plane.to_local(at);
    // Asked without the caller's filter, so a plane really found along the ray counts even when
    // the filter leaves out that kind of hit.
    const TrackableType where = hit_kind(plane, local, TrackableType::all_planes);
    if (where != TrackableType::none && where != TrackableType::plane_within_infinity) seen = std::min(seen, t * length);
    const TrackableType kind = hit_kind(plane, local, filter);
    if (kind != TrackableType::none) hits.push_back({plane.id, kind, {at, plane.pose.rotation}, t * length});
  }
  // With a table's extension hit at 1 m and the found floor at 2 m, the hit at 1 m is dropped.
  // Extensions beyond the nearest found plane stay.
  if (std::isfinite(seen))
    std::erase_if(hits, [&](const ArRaycastHit& h) {
      return h.distance < seen && h.type == TrackableType::plane_within_infinity;
    });
  // Stable, so hits at the same distance stay in the order in which the planes were found.
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
  return !hits.empty();
}

std::optional<ArAnchorData> SimulatedAr::add_anchor(const Pose& pose) {
  // No anchor can be placed while tracking is lost; the caller gets an empty result and no id is
  // used up.
  if (tracking() == TrackingState::lost) return std::nullopt;
  anchors_.push_back({next_id_++, pose});
  return anchors_.back();
}

void SimulatedAr::remove_anchor(TrackableId id) {
  std::erase_if(anchors_, [id](const ArAnchorData& a) { return a.id == id; });
}

// Requests do not add up: with 5 frames left, asking for 3 leaves 5. It takes effect at the next
// update.
void SimulatedAr::force_tracking_lost(int frames) { forced_lost_ = std::max(forced_lost_, frames); }

}  // namespace platform
