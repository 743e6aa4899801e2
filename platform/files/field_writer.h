#pragma once
// How each kind of field's value is written out, for state dumps: plain values as a scene file
// holds them, references as the paths of their nodes, arrays as arrays and templates by their
// source. A kind of field with a codec (field_codec.h) has a writer here too. As in
// field_codec.h, only the declarations of the JSON library are seen here.

#include <cstddef>
#include <iterator>
#include <string>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/array.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/template.h"
#include "platform/files/asset.h"
#include "platform/files/field_codec.h"

namespace platform {

using Json = nlohmann::json;

// A float as the double of its shortest decimal, so that 0.1f reads 0.1 and not the double
// nearest to it; 0 for -0.
double shortest_decimal(float v);

// The node's path, or null when there is none (an empty or destroyed reference).
void write_node_path(const Node* node, Json& out);
void write_text(const std::string& text, Json& out);
// Makes `out` an empty array; json_append adds an element to it and gives it to be written.
void json_make_array(Json& out);
Json& json_append(Json& array);

template <class T, class = void>
struct FieldWriter;

#define RESCUE_PLAIN_WRITER(T) \
  template <>                  \
  struct FieldWriter<T> {      \
    static void write(const T& value, Json& out); \
  }
RESCUE_PLAIN_WRITER(bool);
RESCUE_PLAIN_WRITER(int);
RESCUE_PLAIN_WRITER(unsigned);
RESCUE_PLAIN_WRITER(float);
RESCUE_PLAIN_WRITER(double);
RESCUE_PLAIN_WRITER(std::string);
RESCUE_PLAIN_WRITER(Vec2);
RESCUE_PLAIN_WRITER(Vec3);
RESCUE_PLAIN_WRITER(Vec4);
RESCUE_PLAIN_WRITER(Color);
RESCUE_PLAIN_WRITER(Rect);
RESCUE_PLAIN_WRITER(AssetRef);
// {"template": name}, {"template_file": path}, {"node": path} or null, as scene files give it.
RESCUE_PLAIN_WRITER(Template);
#undef RESCUE_PLAIN_WRITER

// By its name when its codec reads it by name, else as an integer.
template <class E>
struct FieldWriter<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void write(const E& value, Json& out) {
    const auto index = static_cast<std::size_t>(value);
    if constexpr (requires { Codec<E>::names; }) {
      if (index < std::size(Codec<E>::names)) return write_text(Codec<E>::names[index], out);
    }
    FieldWriter<int>::write(static_cast<int>(value), out);
  }
};

template <>
struct FieldWriter<Handle<Node>> {
  static void write(const Handle<Node>& value, Json& out) { write_node_path(value.try_get(), out); }
};

template <class C>
struct FieldWriter<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static void write(const Handle<C>& value, Json& out) {
    const C* target = value.try_get();
    write_node_path(target && target->attached() ? &target->node() : nullptr, out);
  }
};

template <class T>
struct FieldWriter<Array<T>> {
  static void write(const Array<T>& value, Json& out) {
    json_make_array(out);
    for (int i = 0; i < value.size(); ++i) FieldWriter<T>::write(value[i], json_append(out));
  }
};

}  // namespace platform
