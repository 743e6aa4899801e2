#pragma once
// How an Animator's layers are read from a scene or template file and written out for state
// dumps (the format: docs/scene-format.md, "Animation"). A fault is refused with its place in the
// file, a track whose path names no node under the Animator's node among them.

#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/files/field_codec.h"
#include "platform/files/field_writer.h"

namespace platform {

template <>
struct Codec<std::vector<AnimationLayer>> : PlainCopy<std::vector<AnimationLayer>> {
  static std::string kind();
  static void read(const Json& j, std::vector<AnimationLayer>& out, LoadContext& c);
};

template <>
struct FieldWriter<std::vector<AnimationLayer>> {
  static void write(const std::vector<AnimationLayer>& value, Json& out);
};

}  // namespace platform
