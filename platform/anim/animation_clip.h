#pragma once
// Keyframed clips: what an animation controller's states play. A track moves one property
// (position, rotation or scale, local to the parent) of one node, named by its path from the
// controller's node; its keys are sampled between neighbours, linearly for vectors and along the
// shortest arc for rotations, each key's ease shaping the way to the next key.

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

enum class AnimatedProperty { position, rotation, scale };

// How the way from a key to the next one runs: evenly, held at the key until the next one, or
// starting slowly (in), ending slowly (out), or both.
enum class Ease { linear, step, in, out, in_out };

struct Keyframe {
  // Seconds from the start of the state.
  float time = 0.0f;
  // A position or scale in x, y, z; a rotation as a unit quaternion x, y, z, w.
  Vec4 value{0.0f};
  Ease ease = Ease::linear;
};

struct AnimationTrack {
  // From the controller's node: "" is the node itself, "Body/Wheel" a descendant.
  std::string path;
  AnimatedProperty property = AnimatedProperty::position;
  // At least one, in rising time.
  std::vector<Keyframe> keys;
};

struct AnimationState {
  std::string name;
  // At the end the state starts over; without it, it holds its last frame.
  bool loop = false;
  // Seconds; at least the time of the last key of every track.
  float length = 0.0f;
  std::vector<AnimationTrack> tracks;
};

struct AnimationLayer {
  std::string name;
  // The state the layer plays from the start.
  std::string default_state;
  // At least one; names differ within a layer.
  std::vector<AnimationState> states;
};

// The track's value at `time` (seconds from the start of its state): its first key's before it,
// its last key's after it.
Vec3 sample_vector(const std::vector<Keyframe>& keys, float time);
Quat sample_rotation(const std::vector<Keyframe>& keys, float time);

// The share of the way between two keys after a fraction `f` (0 to 1) of their time.
float eased(Ease ease, float f);

// The latest key time of the state's tracks.
float last_key_time(const AnimationState& state);

Quat quat_of(Vec4 xyzw);
Vec4 xyzw_of(Quat rotation);

}  // namespace platform
