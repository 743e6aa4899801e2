/*
 * Checks layers of keyframed states, ties their tracks to nodes and plays them. Layers enter
 * through set_layers, which validates them and resets playback; bind turns track paths into node
 * handles; update then moves each layer's time and lets apply sample the tracks. layers_,
 * playback_ and targets_ share the layer index, and targets_ goes on by state and track, so they
 * have to change together. bound_ tells whether targets_ fits the present layers, and update binds
 * first when it does not.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_fields.h"
#include "platform/core/component_index.h"
#include "platform/core/node.h"
#include "platform/files/registration.h"

namespace platform {

namespace {

std::string state_label(const AnimationLayer& layer, std::size_t layer_index, const AnimationState& state) {
  return "state '" + state.name + "' of layer " + std::to_string(layer_index) +
         (layer.name.empty() ? std::string() : " ('" + layer.name + "')");
}

// Key times must rise strictly, so 0, 0.5, 0.5 is refused at the third key. The finite test comes
// first because a NaN compares false with everything and would pass the order tests.
void check_state(const AnimationState& state, const std::string& label) {
  for (std::size_t t = 0; t < state.tracks.size(); ++t) {
    const auto& keys = state.tracks[t].keys;
    if (keys.empty()) throw Failure(label + ": track " + std::to_string(t) + " has no keys");
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (!std::isfinite(keys[k].time) || keys[k].time < 0.0f || (k > 0 && keys[k].time <= keys[k - 1].time))
        throw Failure(label + ": the keys of track " + std::to_string(t) + " are not in rising time from 0");
  }
  if (!std::isfinite(state.length) || state.length < last_key_time(state))
    throw Failure(label + ": its length " + to_text(state.length) + " is shorter than its keys");
}

// Gives the first match, or -1 when no state has the name. set_layers relies on the first match to
// detect duplicates.
int state_index(const AnimationLayer& layer, std::string_view name) {
  for (std::size_t s = 0; s < layer.states.size(); ++s)
    if (layer.states[s].name == name) return static_cast<int>(s);
  return -1;
}

// The time within the state: wrapped round for a looping state, else kept between its ends.
double within(const AnimationState& state, double time) {
  // With a length of 2, a time of 5 becomes 1 in a looping state and 2 in any other; a looping
  // state at exactly 2 is back at 0.
  const double length = state.length;
  // Without this, fmod by a zero length would give NaN.
  if (length <= 0.0) return 0.0;
  if (!state.loop) return std::clamp(time, 0.0, length);
  const double wrapped = std::fmod(time, length);
  // fmod keeps the sign of the time, which falls below 0 under a negative speed: -0.5 in a length
  // of 2 stays -0.5 and becomes 1.5 here.
  return wrapped < 0.0 ? wrapped + length : wrapped;
}

}  // namespace

// The new playback is built aside and the members are assigned only after every layer has passed,
// so a Failure leaves the Animator playing what it had.
void Animator::set_layers(std::vector<AnimationLayer> layers) {
  std::vector<Playback> playback;
  for (std::size_t l = 0; l < layers.size(); ++l) {
    const AnimationLayer& layer = layers[l];
    const std::string label = "layer " + std::to_string(l);
    if (layer.states.empty()) throw Failure(label + " has no states");
    for (std::size_t s = 0; s < layer.states.size(); ++s) {
      // The lookup returns the first state of a name, so a second one, say at index 2 with its
      // twin at 0, gets 0 back and is caught.
      if (state_index(layer, layer.states[s].name) != static_cast<int>(s))
        throw Failure(label + " has two states named '" + layer.states[s].name + "'");
      check_state(layer.states[s], state_label(layer, l, layer.states[s]));
    }
    // A layer that names no default starts in its first state.
    const int first = layer.default_state.empty() ? 0 : state_index(layer, layer.default_state);
    if (first < 0) throw Failure(label + " has no state '" + layer.default_state + "' to start in");
    playback.push_back({first, 0.0, true});
  }
  layers_ = std::move(layers);
  playback_ = std::move(playback);
  // The old handles are indexed by the layers just replaced, so they go, and the next bind looks
  // the nodes up again.
  targets_.clear();
  bound_ = false;
}

// A negative speed is accepted and plays backwards: a looping state wraps from its start to its
// end, any other stops at 0.
void Animator::set_speed(float speed) {
  if (!std::isfinite(speed)) throw Failure("an animation speed is a finite number, not " + to_text(speed));
  speed_ = speed;
}

int Animator::layer_index(int layer) const {
  if (layer < 0 || layer >= layer_count())
    throw Failure("the Animator on '" + node().path() + "' has no layer " + std::to_string(layer));
  return layer;
}

// Only -1 searches the layers; any other negative number is refused by layer_index. The target is
// fully resolved before playback_ is touched, so a Failure leaves the layer playing as before.
void Animator::play(std::string_view state, int layer, float normalized_time) {
  if (!std::isfinite(normalized_time))
    throw Failure("a state is played from a finite normalised time, not " + to_text(normalized_time));
  int l = -1, s = -1;
  if (layer == -1) {
    // s stays -1 until a layer holds the state, and the loop condition then ends the search at
    // that layer.
    for (int i = 0; i < layer_count() && s < 0; ++i)
      if ((s = state_index(layers_[i], state)) >= 0) l = i;
    if (s < 0) throw Failure("the Animator on '" + node().path() + "' has no state '" + std::string(state) + "'");
  } else {
    l = layer_index(layer);
    s = state_index(layers_[l], state);
    if (s < 0)
      throw Failure("layer " + std::to_string(l) + " of the Animator on '" + node().path() + "' has no state '" +
                    std::string(state) + "'");
  }
  const AnimationState& played = layers_[l].states[s];
  // In a state of length 2, a normalised 1.25 is 2.5 seconds: a looping state enters at 0.5, any
  // other at 2. A looping state played from 1 therefore begins at its start.
  playback_[l] = {s, within(played, static_cast<double>(normalized_time) * played.length), true};
}

// The reference points into layers_ and does not outlive the next set_layers.
const std::string& Animator::current_state(int layer) const {
  const int l = layer_index(layer);
  return layers_[l].states[playback_[l].state].name;
}

float Animator::normalized_time(int layer) const {
  const int l = layer_index(layer);
  const AnimationState& s = layers_[l].states[playback_[l].state];
  return s.length > 0.0f ? static_cast<float>(playback_[l].time / s.length) : 0.0f;
}

// Walks down one level for each name and keeps every match, since siblings may share a name: with
// two children "a" that each hold a "b", "a/b" gives two nodes. The caller decides whether that is
// an error.
std::vector<Node*> nodes_at_track_path(Node& from, std::string_view path) {
  std::vector<Node*> at{&from};
  if (path.empty()) return at;
  while (true) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    // Checked even once no node is left to search, so a malformed path fails as such and does not
    // pass for a missing node.
    if (name.empty()) throw Failure("a track's path has an empty name in it");
    std::vector<Node*> next;
    for (Node* n : at)
      for (const auto& child : n->children())
        if (child->name() == name) next.push_back(child.get());
    at = std::move(next);
    if (slash == std::string_view::npos) return at;
    path = path.substr(slash + 1);
  }
}

void Animator::bind() {
  targets_.assign(layers_.size(), {});
  for (std::size_t l = 0; l < layers_.size(); ++l)
    for (const AnimationState& state : layers_[l].states) {
      // Each state gets an entry, even one without tracks, so that targets_[layer][state] lines up
      // with layers_.
      auto& targets = targets_[l].emplace_back();
      for (const AnimationTrack& track : state.tracks) {
        const auto found = nodes_at_track_path(node(), track.path);
        if (found.size() != 1)
          throw Failure("the Animator on '" + node().path() + "' finds " +
                        (found.empty() ? "no node" : "several nodes") + " at '" + track.path + "' for a track of " +
                        state_label(layers_[l], l, state));
        targets.emplace_back(found.front());
      }
    }
  // Set last: when binding fails after set_layers, the flag stays false and the next update tries
  // again.
  bound_ = true;
}

// The speed is checked again because describe exposes speed_ as a plain field, which bypasses
// set_speed. Binding here reports a bad track path when the fields are set instead of at the first
// update.
void Animator::after_fields_set() {
  if (!std::isfinite(speed_)) throw Failure("an animation speed is a finite number, not " + to_text(speed_));
  bind();
}

void Animator::apply(const AnimationState& state, const std::vector<Handle<Node>>& targets, float time) const {
  for (std::size_t i = 0; i < state.tracks.size(); ++i) {
    Node* target = targets[i].try_get();
    // The node may have been destroyed since bind; its track is skipped and the others still
    // apply.
    if (!target) continue;
    const AnimationTrack& track = state.tracks[i];
    Transform& t = target->transform();
    switch (track.property) {
      case AnimatedProperty::position: {
        const Vec3 v = sample_vector(track.keys, time);
        if (v != t.local_position()) t.set_local_position(v);
        break;
      }
      case AnimatedProperty::scale: {
        const Vec3 v = sample_vector(track.keys, time);
        if (v != t.local_scale()) t.set_local_scale(v);
        break;
      }
      case AnimatedProperty::rotation: {
        // The transform keeps the rotation normalised: compare with what it would keep.
        const Quat q = sample_rotation(track.keys, time);
        if (glm::normalize(q) != t.local_rotation()) t.set_local_rotation(q);
        break;
      }
    }
  }
}

void Animator::update(double delta) {
  if (!bound_) bind();
  const double step = delta * static_cast<double>(speed_);
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    Playback& p = playback_[l];
    const AnimationState& state = layers_[l].states[p.state];
    // A state played from 0.5 seconds shows 0.5 in this update, and with a step of 0.02 it shows
    // 0.52 in the next.
    if (p.entered)
      p.entered = false;
    else
      p.time = within(state, p.time + step);
    // The time is kept as a double, so small steps add up without float rounding, and is narrowed
    // only for sampling.
    apply(state, targets_[l][p.state], static_cast<float>(p.time));
  }
}

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("speed", &Animator::speed_);
  // Going through set_layers gives layers from a file the same checks as layers set by code.
  t.property("layers", &Animator::layers, &Animator::set_layers);
}

namespace {
const Registration<Animator> animator("Animator", &Animator::describe);
const IndexedKind<Animator> animator_kind;
}  // namespace

}  // namespace platform
