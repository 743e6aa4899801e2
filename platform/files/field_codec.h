#pragma once
// How each kind of field is read from a scene file and copied when a tree is instantiated.
// Codec<T> has kind() for messages, read() and copy(). Only the declarations of the JSON library
// are seen here; the readers that look into JSON values live in field_codec.cpp, so that a
// behaviour's registration does not compile the JSON library.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/array.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/template.h"
#include "platform/files/asset.h"
#include "platform/files/load_context.h"
#include "platform/files/registry.h"

namespace platform {

std::string json_type_name(const Json& value);
[[noreturn]] void expected(LoadContext& context, const std::string& what, const Json& got);
// Fails unless every key of the object `value` is in `allowed`.
void allow_keys(LoadContext& context, const Json& value, std::initializer_list<std::string_view> allowed);

// The index of the name `j` holds among `names`; fails with `kind` when it is none of them.
std::size_t read_enum_name(const Json& j, LoadContext& c, const char* const* names, std::size_t count,
                           const std::string& kind);

// An enum written by its name in files: `names` in the order of the enum's values.
template <class E, std::size_t N>
void read_named(const Json& j, E& out, LoadContext& c, const char* const (&names)[N], const std::string& kind) {
  out = static_cast<E>(read_enum_name(j, c, names, N, kind));
}

// The component of `node` that is registered as `type_name` (or derives from it), or nullptr.
Component* find_component_named(Node& node, std::string_view type_name);

// The parts of a component reference: a node path and, optionally, a registered type name.
struct ComponentRef {
  std::string path;
  std::string type;
};
// Nothing for null; fails with `kind` for anything but a path or {"node", "component"}.
std::optional<ComponentRef> read_component_ref(const Json& j, LoadContext& c, const std::string& kind);

// Array values: fails with `kind` unless `j` is an array; its size, and its elements.
std::size_t json_array_size(const Json& j, LoadContext& c, const std::string& kind);
const Json& json_element(const Json& j, std::size_t index);

template <class T, class = void>
struct Codec;

// Plain values copy by assignment.
template <class T>
struct PlainCopy {
  static void copy(const T& from, T& to, const Remap&) { to = from; }
};

// The plain kinds, each read in field_codec.cpp.
#define RESCUE_PLAIN_CODEC(T)                                \
  template <>                                               \
  struct Codec<T> : PlainCopy<T> {                          \
    static std::string kind();                              \
    static void read(const Json& j, T& out, LoadContext& c); \
  }
RESCUE_PLAIN_CODEC(bool);
RESCUE_PLAIN_CODEC(int);
RESCUE_PLAIN_CODEC(unsigned);
RESCUE_PLAIN_CODEC(float);
RESCUE_PLAIN_CODEC(double);
RESCUE_PLAIN_CODEC(std::string);
RESCUE_PLAIN_CODEC(Vec2);
RESCUE_PLAIN_CODEC(Vec3);
RESCUE_PLAIN_CODEC(Vec4);
RESCUE_PLAIN_CODEC(Color);
RESCUE_PLAIN_CODEC(Rect);
RESCUE_PLAIN_CODEC(AssetRef);
#undef RESCUE_PLAIN_CODEC

// Enums without names in files are written as integers.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E> {
  static std::string kind() { return "an integer"; }
  static void read(const Json& j, E& out, LoadContext& c) {
    int v = 0;
    Codec<int>::read(j, v, c);
    out = static_cast<E>(v);
  }
};

template <class T>
void remap_handle(const Handle<T>& from, Handle<T>& to, const Remap& remap) {
  to = from;
  if (T* target = from.try_get()) {
    auto it = remap.find(target);
    if (it != remap.end()) to = Handle<T>(dynamic_cast<T*>(it->second));
  }
}

template <>
struct Codec<Handle<Node>> {
  static std::string kind();
  static void read(const Json& j, Handle<Node>& out, LoadContext& c);
  static void copy(const Handle<Node>& from, Handle<Node>& to, const Remap& r) { remap_handle(from, to, r); }
};

// A component reference: the path of its node (the first component of the field's type there),
// or {"node": path, "component": type name}.
template <class C>
struct Codec<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static std::string kind() { return "a node path, {\"node\", \"component\"} or null"; }
  static void read(const Json& j, Handle<C>& out, LoadContext& c) {
    out.reset();
    auto ref = read_component_ref(j, c, kind());
    if (!ref) return;
    c.defer([&out, path = std::move(ref->path), type = std::move(ref->type)](LoadContext& ctx) {
      Node& node = ctx.resolve_node(path);
      C* found = nullptr;
      if (type.empty()) {
        found = node.get_component<C>();
      } else if (Component* named = find_component_named(node, type)) {
        found = dynamic_cast<C*>(named);
        if (!found) ctx.fail("the " + type + " on '" + path + "' is not a " + type_name_of<C>());
      }
      if (!found) ctx.fail("node '" + path + "' has no " + (type.empty() ? type_name_of<C>() : type));
      out = Handle<C>(found);
    });
  }
  static void copy(const Handle<C>& from, Handle<C>& to, const Remap& r) { remap_handle(from, to, r); }
};

template <>
struct Codec<Template> {
  static std::string kind();
  static void read(const Json& j, Template& out, LoadContext& c);
  static void copy(const Template& from, Template& to, const Remap& r);
};

template <class T>
struct Codec<Array<T>> {
  static std::string kind() { return "an array of " + Codec<T>::kind(); }
  static void read(const Json& j, Array<T>& out, LoadContext& c) {
    const std::size_t n = json_array_size(j, c, kind());
    out.clear();
    out.resize(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
      PathScope at(c, i);
      Codec<T>::read(json_element(j, i), out[i], c);
    }
  }
  static void copy(const Array<T>& from, Array<T>& to, const Remap& r) {
    to.clear();
    to.resize(from.size());
    for (int i = 0; i < from.size(); ++i) Codec<T>::copy(from[i], to[i], r);
  }
};

}  // namespace platform
