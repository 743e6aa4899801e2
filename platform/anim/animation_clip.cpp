#include "platform/anim/animation_clip.h"

#include <algorithm>

namespace platform {

namespace {

// The key before `time`, the one after it and the eased share of the way between them; `to` is
// nullptr when `time` lies outside the keys, where `from`'s value holds.
struct Segment {
  const Keyframe* from = nullptr;
  const Keyframe* to = nullptr;
  float share = 0.0f;
};

Segment segment_at(const std::vector<Keyframe>& keys, float time) {
  if (time <= keys.front().time) return {&keys.front(), nullptr, 0.0f};
  if (time >= keys.back().time) return {&keys.back(), nullptr, 0.0f};
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  return {&a, &b, eased(a.ease, (time - a.time) / (b.time - a.time))};
}

}  // namespace

float eased(Ease ease, float f) {
  switch (ease) {
    case Ease::linear: return f;
    case Ease::step: return 0.0f;
    case Ease::in: return f * f;
    case Ease::out: return f * (2.0f - f);
    case Ease::in_out: return f * f * (3.0f - 2.0f * f);
  }
  return f;
}

Vec3 sample_vector(const std::vector<Keyframe>& keys, float time) {
  const Segment s = segment_at(keys, time);
  if (!s.to) return Vec3(s.from->value);
  return glm::mix(Vec3(s.from->value), Vec3(s.to->value), s.share);
}

Quat sample_rotation(const std::vector<Keyframe>& keys, float time) {
  const Segment s = segment_at(keys, time);
  if (!s.to) return quat_of(s.from->value);
  // glm's slerp takes the shorter way round, whichever sign each quaternion has.
  return glm::slerp(quat_of(s.from->value), quat_of(s.to->value), s.share);
}

float last_key_time(const AnimationState& state) {
  float last = 0.0f;
  for (const AnimationTrack& t : state.tracks) last = std::max(last, t.keys.back().time);
  return last;
}

Quat quat_of(Vec4 v) { return Quat(v.w, v.x, v.y, v.z); }
Vec4 xyzw_of(Quat q) { return Vec4(q.x, q.y, q.z, q.w); }

}  // namespace platform
