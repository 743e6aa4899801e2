#pragma once
// Animator: the animation controller of a node. It holds layers of named states, each a keyframed
// clip of the node and its descendants (animation_clip.h); every layer plays one state at a time,
// from its default state on. Game time drives it in step 7 of the frame (animation_update.h), times
// the controller's speed: a speed of 0, or a time scale of 0, holds the frame it shows. Layers are
// applied in order, so a later layer wins where two move the same property of a node.
//
// A state entered since the last update (the default state at the start, a state just played)
// shows the frame it was entered at in the next update; from the update after that on its time
// moves. At its end a looping state starts over and any other holds its last frame.

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {

class Node;
template <class T>
class TypeBuilder;

class Animator : public Component {
 public:
  const std::vector<AnimationLayer>& layers() const { return layers_; }
  // Every layer starts over in its default state. Failure for a layer without states, a default
  // state it does not hold, two states of one name in a layer, a track without keys or with keys
  // out of time order, or a length shorter than a state's keys.
  void set_layers(std::vector<AnimationLayer> layers);

  float speed() const { return speed_; }
  // Failure for a speed that is not a finite number.
  void set_speed(float speed);

  // Plays `state` on `layer` (-1: the first layer that holds it) from `normalized_time` (0 its
  // start, 1 its end; a looping state wraps, another stays within 0 to 1). Playing the state that
  // plays restarts it. Failure for a layer that does not exist or does not hold the state.
  void play(std::string_view state, int layer = -1, float normalized_time = 0.0f);

  int layer_count() const { return static_cast<int>(layers_.size()); }
  // The state that `layer` plays and how far into it it is (0 to 1; 0 for a state of no length).
  const std::string& current_state(int layer = 0) const;
  float normalized_time(int layer = 0) const;

  // One frame: moves the time on by `delta` seconds times the speed, then puts every layer's
  // values on their nodes (only those that changed, so that a held frame moves nothing). Failure
  // when a track's path names no node, or several.
  void update(double delta);

  // Finds the nodes of the tracks (a copy finds its own).
  void after_fields_set() override;
  static void describe(TypeBuilder<Animator>& type);

 private:
  struct Playback {
    int state = 0;
    double time = 0.0;
    // Entered since the last update: the next update shows `time` as it is.
    bool entered = true;
  };

  void bind();
  int layer_index(int layer) const;
  void apply(const AnimationState& state, const std::vector<Handle<Node>>& targets, float time) const;

  std::vector<AnimationLayer> layers_;
  std::vector<Playback> playback_;
  // The node of each track, by layer and state.
  std::vector<std::vector<std::vector<Handle<Node>>>> targets_;
  bool bound_ = false;
  float speed_ = 1.0f;
};

// The nodes that a track's `path` names from `from` ("" is `from`; names joined by '/'): one
// when the path is good. Failure for an empty name in it ("a//b", a '/' at an end).
std::vector<Node*> nodes_at_track_path(Node& from, std::string_view path);

}  // namespace platform
