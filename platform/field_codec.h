/*
 * Converts JSON values into typed fields and copies fields between trees, with the codec chosen at
 * compile time from the field's type. Plain values are checked and stored at once and copied by
 * assignment. Handles and templates are read in two steps: read checks the JSON and clears the
 * field, then a callback given to LoadContext::defer resolves the reference. Their copy looks the
 * target up in the Remap, so that a reference to something in the map moves to its counterpart.
 * Arrays pass both operations on to the codec of their elements.
 */
#pragma once
// How each kind of field is read from a scene file and copied when a tree is instantiated.
// Codec<T> has kind() for messages, read() and copy().

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/array.h"
#include "platform/asset.h"
#include "platform/component.h"
#include "platform/load_context.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/registry.h"
#include "platform/template.h"

namespace platform {

std::string json_type_name(const Json& value);
// Readers use the value straight after a failed check would have called this, so it must never
// return.
[[noreturn]] void expected(LoadContext& context, const std::string& what, const Json& got);
// Fails unless every key of the object `value` is in `allowed`.
void allow_keys(LoadContext& context, const Json& value, std::initializer_list<std::string_view> allowed);

// An enum written by its name in files: `names` in the order of the enum's values.
template <class E, std::size_t N>
void read_named(const Json& j, E& out, LoadContext& c, const char* const (&names)[N], const std::string& kind) {
  if (j.is_string())
    for (std::size_t i = 0; i < N; ++i)
      if (j.get<std::string>() == names[i]) {
        // The position in `names` becomes the value: with names {\"left\", \"right\"}, \"right\"
        // gives 1. The enum's values must therefore run from 0 without gaps.
        out = static_cast<E>(i);
        return;
      }
  expected(c, kind, j);
}

// The component of `node` that is registered as `type_name` (or derives from it), or nullptr.
Component* find_component_named(Node& node, std::string_view type_name);

// The second parameter is there for the enable_if specialisations below, which cover families of
// types such as enums and components. A field type that matches no specialisation doesn't compile.
template <class T, class = void>
struct Codec;

// Plain values copy by assignment.
template <class T>
struct PlainCopy {
  static void copy(const T& from, T& to, const Remap&) { to = from; }
};

template <>
struct Codec<bool> : PlainCopy<bool> {
  static std::string kind() { return "a boolean"; }
  static void read(const Json& j, bool& out, LoadContext& c) {
    if (!j.is_boolean()) expected(c, kind(), j);
    out = j.get<bool>();
  }
};

template <>
struct Codec<int> : PlainCopy<int> {
  static std::string kind() { return "an integer"; }
  static void read(const Json& j, int& out, LoadContext& c) {
    // A number written with a fraction is stored as a float by the JSON library, so even 1.0 is
    // refused here.
    if (!j.is_number_integer()) expected(c, kind(), j);
    const auto v = j.get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      c.fail("integer " + std::to_string(v) + " does not fit in 32 bits");
    out = static_cast<int>(v);
  }
};

template <>
struct Codec<unsigned> : PlainCopy<unsigned> {
  static std::string kind() { return "a whole number from 0 to 4294967295"; }
  static void read(const Json& j, unsigned& out, LoadContext& c) {
    if (!j.is_number_integer()) expected(c, kind(), j);
    // Read as a signed 64-bit value first, so that -1 is refused instead of wrapping round to
    // 4294967295.
    const auto v = j.get<long long>();
    if (v < 0 || v > 0xFFFFFFFFll) c.fail(std::to_string(v) + " is not " + kind());
    out = static_cast<unsigned>(v);
  }
};

// Takes the enumerator's number, with the checks of an int and none against the enum's own values.
// Enums written by name go through read_named.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E> {
  static std::string kind() { return "an integer"; }
  static void read(const Json& j, E& out, LoadContext& c) {
    int v = 0;
    Codec<int>::read(j, v, c);
    out = static_cast<E>(v);
  }
};

template <class F>
struct Codec<F, std::enable_if_t<std::is_floating_point_v<F>>> : PlainCopy<F> {
  static std::string kind() { return "a number"; }
  static void read(const Json& j, F& out, LoadContext& c) {
    // Integers pass too, so 2 is as good as 2.0 in a file.
    if (!j.is_number()) expected(c, kind(), j);
    out = j.get<F>();
  }
};

template <>
struct Codec<std::string> : PlainCopy<std::string> {
  static std::string kind() { return "a string"; }
  static void read(const Json& j, std::string& out, LoadContext& c) {
    if (!j.is_string()) expected(c, kind(), j);
    out = j.get<std::string>();
  }
};

// Fixed-length arrays of numbers: vectors, colours, rectangles.
void read_floats(const Json& j, float* out, std::size_t count, const std::string& kind, LoadContext& c);

template <glm::length_t N>
struct Codec<glm::vec<N, float, glm::defaultp>> : PlainCopy<glm::vec<N, float, glm::defaultp>> {
  static std::string kind() { return "an array of " + std::to_string(N) + " numbers"; }
  static void read(const Json& j, glm::vec<N, float, glm::defaultp>& out, LoadContext& c) {
    // Writes straight into the vector, whose components lie one after another in memory.
    read_floats(j, &out[0], N, kind(), c);
  }
};

template <>
struct Codec<Color> : PlainCopy<Color> {
  static std::string kind() { return "a colour ([r, g, b] or [r, g, b, a], 0 to 1)"; }
  static void read(const Json& j, Color& out, LoadContext& c);
};

template <>
struct Codec<Rect> : PlainCopy<Rect> {
  static std::string kind() { return "a rectangle ([x, y, width, height])"; }
  static void read(const Json& j, Rect& out, LoadContext& c);
};

template <>
struct Codec<AssetRef> : PlainCopy<AssetRef> {
  static std::string kind() { return "a resource path"; }
  static void read(const Json& j, AssetRef& out, LoadContext& c);
};

template <class T>
void remap_handle(const Handle<T>& from, Handle<T>& to, const Remap& remap) {
  // The plain copy stands when the handle is empty or its target isn't in the map, so a reference
  // to something outside the copied tree keeps pointing at the original.
  to = from;
  if (T* target = from.try_get()) {
    auto it = remap.find(target);
    // Map entries have a common base type, hence the cast back to T; an entry of another type
    // would leave the handle empty.
    if (it != remap.end()) to = Handle<T>(dynamic_cast<T*>(it->second));
  }
}

template <>
struct Codec<Handle<Node>> {
  static std::string kind() { return "a node path or null"; }
  static void read(const Json& j, Handle<Node>& out, LoadContext& c) {
    out.reset();
    if (j.is_null()) return;
    if (!j.is_string()) expected(c, kind(), j);
    // The callback holds the field by reference, so the field must stay alive and at the same
    // address until it has run. The path is captured by value and needs nothing from the JSON.
    c.defer([&out, path = j.get<std::string>()](LoadContext& ctx) { out = ctx.resolve_node(path); });
  }
  static void copy(const Handle<Node>& from, Handle<Node>& to, const Remap& r) { remap_handle(from, to, r); }
};

// A component reference: the path of its node (the first component of the field's type there),
// or {"node": path, "component": type name}.
template <class C>
struct Codec<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static std::string kind() { return "a node path, {\"node\", \"component\"} or null"; }
  static void read(const Json& j, Handle<C>& out, LoadContext& c) {
    out.reset();
    if (j.is_null()) return;
    std::string path, type;
    // The object form is accepted only with exactly the known keys: {\"node\": \"a\",
    // \"component\": \"B\", \"x\": 1} has three entries where two are expected and is refused.
    if (j.is_string()) {
      path = j.get<std::string>();
    } else if (j.is_object() && j.contains("node") && j["node"].is_string() &&
               (!j.contains("component") || j["component"].is_string()) &&
               j.size() == (j.contains("component") ? 2u : 1u)) {
      path = j["node"].get<std::string>();
      if (j.contains("component")) type = j["component"].get<std::string>();
    } else {
      expected(c, kind(), j);
    }
    c.defer([&out, path, type](LoadContext& ctx) {
      Node& node = ctx.resolve_node(path);
      C* found = nullptr;
      // Without a type name the field's own type picks the component; an empty \"component\"
      // string counts as none given.
      if (type.empty()) {
        found = node.get_component<C>();
      } else if (Component* named = find_component_named(node, type)) {
        found = dynamic_cast<C*>(named);
        // Tells a component that exists but has the wrong type for this field from one that isn't
        // there, which the next check reports.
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
  static std::string kind() {
    return "{\"template\": name}, {\"template_file\": path}, {\"node\": path} or null";
  }
  static void read(const Json& j, Template& out, LoadContext& c) {
    out = Template();
    if (j.is_null()) return;
    if (!j.is_object()) expected(c, kind(), j);
    // Captures the whole JSON object by value, and leaves its keys to resolve_template; only null
    // and non-objects are settled here. As with handles, the field must not move before the
    // callback runs.
    c.defer([&out, j](LoadContext& ctx) { out = ctx.resolve_template(j); });
  }
  static void copy(const Template& from, Template& to, const Remap& r) {
    to = from;
    if (Node* source = from.try_source()) {
      auto it = r.find(source);
      // The cast is unchecked, so the map must pair a node with a node.
      if (it != r.end()) to = Template(*static_cast<Node*>(it->second));
    }
  }
};

template <class T>
struct Codec<Array<T>> {
  static std::string kind() { return "an array of " + Codec<T>::kind(); }
  static void read(const Json& j, Array<T>& out, LoadContext& c) {
    if (!j.is_array()) expected(c, kind(), j);
    out.clear();
    // Sized in full before any element is read: handle and template elements leave callbacks that
    // refer to out[i], and growing the array afterwards could move them.
    out.resize(static_cast<int>(j.size()));
    for (std::size_t i = 0; i < j.size(); ++i) {
      PathScope at(c, i);
      Codec<T>::read(j[i], out[i], c);
    }
  }
  // Copies element by element, so that handles inside the array are remapped too; assigning the
  // whole array would leave them on the originals. `from` and `to` must be different arrays,
  // because `to` is emptied first.
  static void copy(const Array<T>& from, Array<T>& to, const Remap& r) {
    to.clear();
    to.resize(from.size());
    for (int i = 0; i < from.size(); ++i) Codec<T>::copy(from[i], to[i], r);
  }
};

}  // namespace platform
