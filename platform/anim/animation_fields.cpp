/*
 * Converts animation layers between JSON and the structs that an animation controller plays.
 * Reading descends from layer to state, track and key, one function per level, and reports errors
 * through the LoadContext, with PathScope objects marking the place in the file. Track paths name
 * nodes that may not exist yet, so their check is deferred. Writing walks the same levels and puts
 * in the optional members too.
 */
#include "platform/anim/animation_fields.h"

#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/anim/animator.h"
#include "platform/core/node.h"

namespace platform {

namespace {

// Writing picks the text by casting the enum to an index, so both tables must keep the order of
// their enums: Ease::out has the value 3 and gives kEases[3], "out".
const char* const kProperties[] = {"position", "rotation", "scale"};
const char* const kEases[] = {"linear", "step", "in", "out", "in_out"};

// The result refers into `object`, which has to outlive it. The check comes first because
// nlohmann's const operator[] requires the key to exist.
const Json& member(const Json& object, const char* key, LoadContext& c) {
  if (!object.contains(key)) c.fail(std::string("missing: \"") + key + "\"");
  return object[key];
}

// A number such as 1e40 is valid JSON but lies beyond a float's range of about 3.4e38. What turned
// infinite on the way is refused here, before sampling can use it.
void check_finite(const float* v, int n, LoadContext& c) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) c.fail("a number too large for a float");
}

// Euler degrees [x, y, z] or a quaternion [x, y, z, w], as a node's rotation is given.
Vec4 read_rotation(const Json& j, LoadContext& c) {
  if (j.is_array() && j.size() == 4) {
    Vec4 q;
    Codec<Vec4>::read(j, q, c);
    check_finite(&q[0], 4, c);
    const float length = glm::length(q);
    // The length can be infinite even when every component is finite, because squaring a value
    // such as 1e30 overflows a float.
    if (!(length > 1e-6f) || !std::isfinite(length)) c.fail("a quaternion of length 0 is no rotation");
    // Normalised because keys hold unit quaternions: [0, 0, 0, 2] is kept as [0, 0, 0, 1].
    return q / length;
  }
  if (!j.is_array() || j.size() != 3) expected(c, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]", j);
  Vec3 e;
  Codec<Vec3>::read(j, e, c);
  check_finite(&e[0], 3, c);
  // Euler degrees become a quaternion at load time, so sampling and writing meet only one form of
  // rotation.
  return xyzw_of(rotation_from_euler(e));
}

Keyframe read_key(const Json& j, AnimatedProperty property, LoadContext& c) {
  if (!j.is_object()) expected(c, "a key {\"time\", \"value\"}", j);
  allow_keys(c, j, {"time", "value", "ease"});
  Keyframe key;
  {
    PathScope at(c, "time");
    Codec<float>::read(member(j, "time", c), key.time, c);
    if (!std::isfinite(key.time) || key.time < 0.0f) c.fail("a key's time is 0 or more seconds");
  }
  {
    PathScope at(c, "value");
    const Json& value = member(j, "value", c);
    // The same JSON array means different things by property: three numbers are degrees for a
    // rotation, plain components otherwise.
    if (property == AnimatedProperty::rotation) {
      key.value = read_rotation(value, c);
    } else {
      Vec3 v;
      Codec<Vec3>::read(value, v, c);
      check_finite(&v[0], 3, c);
      // The fourth component is filler for positions and scales; sampling and writing drop it.
      key.value = Vec4(v, 0.0f);
    }
  }
  // Without an ease the key stays linear.
  if (j.contains("ease")) {
    PathScope at(c, "ease");
    read_named(j["ease"], key.ease, c, kEases, "an ease: linear, step, in, out or in_out");
  }
  return key;
}

// The path is checked once every node of the file exists, from the node of the Animator.
void check_path(const std::string& path, LoadContext& c) {
  // The path is captured by value because the check runs later, when the track it came from may
  // have been moved.
  c.defer([path](LoadContext& ctx) {
    Node& from = ctx.component_node();
    std::vector<Node*> found;
    try {
      found = nodes_at_track_path(from, path);
    } catch (const Failure& e) {
      // Passed on through the context so that a malformed path is reported like the other load
      // errors.
      ctx.fail(e.what());
    }
    if (found.empty()) ctx.fail("no node at '" + path + "' under '" + from.name() + "', the Animator's node");
    // A track moves one node, so a path that fits several is refused instead of one being picked.
    if (found.size() > 1)
      ctx.fail("'" + path + "' under '" + from.name() + "' names " + std::to_string(found.size()) +
               " nodes; give them different names");
  });
}

AnimationTrack read_track(const Json& j, LoadContext& c) {
  if (!j.is_object()) expected(c, "a track {\"path\", \"property\", \"keys\"}", j);
  allow_keys(c, j, {"path", "property", "keys"});
  AnimationTrack track;
  // Without a path the track keeps "", which is the Animator's own node, and needs no check.
  if (j.contains("path")) {
    PathScope at(c, "path");
    Codec<std::string>::read(j["path"], track.path, c);
    check_path(track.path, c);
  }
  {
    PathScope at(c, "property");
    // Read before the keys, because it decides how their values are read.
    read_named(member(j, "property", c), track.property, c, kProperties, "a property: position, rotation or scale");
  }
  PathScope at(c, "keys");
  const Json& keys = member(j, "keys", c);
  // One key is the minimum because last_key_time and the samplers take the front or back key
  // without testing for an empty list.
  if (!keys.is_array() || keys.empty()) expected(c, "an array of one key or more", keys);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    PathScope in(c, i);
    track.keys.push_back(read_key(keys[i], track.property, c));
    // Equal times are refused too: 0, 0.5, 0.5 fails at the third key. The binary search during
    // sampling depends on this order.
    if (i > 0 && track.keys[i].time <= track.keys[i - 1].time) {
      PathScope time(c, "time");
      c.fail("keys come in rising time: " + to_text(track.keys[i].time) + " is not after " +
             to_text(track.keys[i - 1].time));
    }
  }
  return track;
}

AnimationState read_state(const Json& j, LoadContext& c) {
  if (!j.is_object()) expected(c, "a state {\"name\", \"tracks\"}", j);
  allow_keys(c, j, {"name", "loop", "length", "tracks"});
  AnimationState state;
  {
    PathScope at(c, "name");
    Codec<std::string>::read(member(j, "name", c), state.name, c);
    if (state.name.empty()) c.fail("a state's name cannot be empty");
  }
  if (j.contains("loop")) {
    PathScope at(c, "loop");
    Codec<bool>::read(j["loop"], state.loop, c);
  }
  if (j.contains("tracks")) {
    PathScope at(c, "tracks");
    const Json& tracks = j["tracks"];
    if (!tracks.is_array()) expected(c, "an array of tracks", tracks);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      PathScope in(c, i);
      state.tracks.push_back(read_track(tracks[i], c));
      const AnimationTrack& added = state.tracks.back();
      // The new track is compared with those before it. Two tracks may share a node as long as
      // they move different properties.
      for (std::size_t k = 0; k + 1 < state.tracks.size(); ++k)
        if (state.tracks[k].path == added.path && state.tracks[k].property == added.property)
          c.fail("track " + std::to_string(k) + " already moves the " + kProperties[static_cast<int>(added.property)] +
                 " of '" + added.path + "'");
    }
  }
  // Serves as both the default and the lower bound, so the tracks must be read first. With last
  // keys at 1.5 and 2 s the length is 2, and a given 1.8 is refused. A state without tracks starts
  // from 0.
  state.length = last_key_time(state);
  if (j.contains("length")) {
    PathScope at(c, "length");
    float length = 0.0f;
    Codec<float>::read(j["length"], length, c);
    if (!std::isfinite(length) || length < state.length)
      c.fail("the length is at least the time of the last key, " + to_text(state.length) + " s");
    state.length = length;
  }
  return state;
}

AnimationLayer read_layer(const Json& j, LoadContext& c) {
  if (!j.is_object()) expected(c, "a layer {\"states\"}", j);
  allow_keys(c, j, {"name", "defaultState", "states"});
  AnimationLayer layer;
  if (j.contains("name")) {
    PathScope at(c, "name");
    Codec<std::string>::read(j["name"], layer.name, c);
  }
  {
    PathScope at(c, "states");
    const Json& states = member(j, "states", c);
    if (!states.is_array() || states.empty()) expected(c, "an array of one state or more", states);
    for (std::size_t i = 0; i < states.size(); ++i) {
      PathScope in(c, i);
      layer.states.push_back(read_state(states[i], c));
      // Names have to differ because defaultState picks a state by name alone.
      for (std::size_t k = 0; k + 1 < layer.states.size(); ++k)
        if (layer.states[k].name == layer.states.back().name) {
          PathScope name(c, "name");
          c.fail("state " + std::to_string(k) + " of this layer is named '" + layer.states[k].name + "' already");
        }
    }
  }
  // Checked after the states are read, wherever the member stands in the file.
  if (j.contains("defaultState")) {
    PathScope at(c, "defaultState");
    Codec<std::string>::read(j["defaultState"], layer.default_state, c);
    bool held = false;
    for (const AnimationState& s : layer.states) held = held || s.name == layer.default_state;
    if (!held) c.fail("the layer has no state '" + layer.default_state + "'");
  } else {
    // The check above guarantees at least one state, so front() exists.
    layer.default_state = layer.states.front().name;
  }
  return layer;
}

}  // namespace

std::string Codec<std::vector<AnimationLayer>>::kind() { return "an array of animation layers"; }

void Codec<std::vector<AnimationLayer>>::read(const Json& j, std::vector<AnimationLayer>& out, LoadContext& c) {
  if (!j.is_array()) expected(c, kind(), j);
  out.clear();
  for (std::size_t i = 0; i < j.size(); ++i) {
    PathScope in(c, i);
    out.push_back(read_layer(j[i], c));
  }
}

// Rotations come out as four quaternion components even if they were read as Euler degrees, and
// reading accepts that form again.
void FieldWriter<std::vector<AnimationLayer>>::write(const std::vector<AnimationLayer>& layers, Json& out) {
  out = Json::array();
  for (const AnimationLayer& layer : layers) {
    Json states = Json::array();
    for (const AnimationState& state : layer.states) {
      Json tracks = Json::array();
      for (const AnimationTrack& track : state.tracks) {
        Json keys = Json::array();
        for (const Keyframe& key : track.keys) {
          Json k;
          FieldWriter<float>::write(key.time, k["time"]);
          if (track.property == AnimatedProperty::rotation)
            FieldWriter<Vec4>::write(key.value, k["value"]);
          else
            FieldWriter<Vec3>::write(Vec3(key.value), k["value"]);
          k["ease"] = kEases[static_cast<int>(key.ease)];
          keys.push_back(std::move(k));
        }
        tracks.push_back(
            {{"path", track.path}, {"property", kProperties[static_cast<int>(track.property)]}, {"keys", keys}});
      }
      Json s = {{"name", state.name}, {"loop", state.loop}, {"tracks", tracks}};
      // Written out because a length beyond the last key cannot be worked out from the tracks
      // again.
      FieldWriter<float>::write(state.length, s["length"]);
      states.push_back(std::move(s));
    }
    out.push_back({{"name", layer.name}, {"defaultState", layer.default_state}, {"states", states}});
  }
}

}  // namespace platform
