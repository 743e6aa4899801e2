/*
 * Holds the readers for colours, rectangles and resource paths, along with the checks and error
 * messages that the codecs share. A mismatch goes through expected to LoadContext::fail, which
 * throws, so the code after a failed check relies on the value having the right shape.
 */
#include "platform/field_codec.h"

#include <algorithm>

namespace platform {

void LoadContext::fail(const std::string& message) const { throw FileError(place() + ": " + message); }

std::string json_type_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array of " + std::to_string(value.size());
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

void expected(LoadContext& context, const std::string& what, const Json& got) {
  context.fail("expected " + what + ", got " + json_type_name(got));
}

void allow_keys(LoadContext& context, const Json& value, std::initializer_list<std::string_view> allowed) {
  for (const auto& [key, v] : value.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      // Opened before fail, which builds its message from the context's current place.
      PathScope at(context, key);
      context.fail("unknown key '" + key + "'");
    }
}

// Returns the first match in the node's component order; components without type info are passed
// over.
Component* find_component_named(Node& node, std::string_view type_name) {
  for (const auto& c : node.components())
    if (const TypeInfo* t = c->type_info(); t && t->is_a(type_name)) return c.get();
  return nullptr;
}

void read_floats(const Json& j, float* out, std::size_t count, const std::string& kind, LoadContext& c) {
  if (!j.is_array() || j.size() != count) expected(c, kind, j);
  for (std::size_t i = 0; i < count; ++i) {
    if (!j[i].is_number()) {
      PathScope at(c, i);
      expected(c, "a number", j[i]);
    }
    // Written one by one: when a later element fails, the earlier ones are already in `out`.
    out[i] = j[i].get<float>();
  }
}

void Codec<Color>::read(const Json& j, Color& out, LoadContext& c) {
  float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Three numbers leave the alpha at its preset 1. Anything that isn't an array of three asks for
  // four, so a wrong length or type fails inside read_floats with the colour's own message.
  read_floats(j, v, j.is_array() && j.size() == 3 ? 3 : 4, kind(), c);
  out = Color{v[0], v[1], v[2], v[3]};
}

void Codec<Rect>::read(const Json& j, Rect& out, LoadContext& c) {
  float v[4];
  read_floats(j, v, 4, kind(), c);
  out = Rect{v[0], v[1], v[2], v[3]};
}

void Codec<AssetRef>::read(const Json& j, AssetRef& out, LoadContext& c) {
  if (!j.is_string()) expected(c, kind(), j);
  out.path = j.get<std::string>();
  if (out.path.empty()) return;
  const std::filesystem::path relative(out.path);
  // An absolute path would replace the resources folder when joined with `/` below, and the text
  // \"..\" is refused wherever it occurs in the path.
  if (relative.is_absolute() || out.path.find("..") != std::string::npos)
    c.fail("resource path '" + out.path + "' must stay inside resources/");
  std::error_code ec;
  // With the error code overload, a file system error counts as a missing resource and gets the
  // message below instead of a filesystem exception.
  if (!std::filesystem::is_regular_file(c.resources() / relative, ec))
    c.fail("no resource '" + out.path + "' in " + c.resources().string());
}

}  // namespace platform
