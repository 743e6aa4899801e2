#pragma once
// Records as field values: a small struct of named members, written in a scene file as an object,
//
//   "textUI": [ { "textCom": "Canvas/Portrait/Title", "key": "menu.title" } ]
//
// A record type names its members once, in a static `members()`:
//
//   struct TextUI {
//     platform::Handle<platform::Text> textCom;
//     std::string key;
//     static auto members() {
//       return std::tuple{platform::member("textCom", &TextUI::textCom), platform::member("key", &TextUI::key)};
//     }
//   };
//
// Each member is read, copied and written as a field of its own type is; a member left out keeps
// the record's default, a key that names no member refuses the file.

#include <string>
#include <string_view>
#include <tuple>

#include "platform/files/field_codec.h"
#include "platform/files/field_writer.h"

namespace platform {

template <class R, class M>
struct Member {
  const char* name;
  M R::*field;
};

template <class R, class M>
constexpr Member<R, M> member(const char* name, M R::*field) {
  return {name, field};
}

template <class R>
concept RecordType = requires { R::members(); };

bool json_is_object(const Json& value);
// The member `name` of an object, or nullptr.
const Json* json_member(const Json& object, std::string_view name);
// Makes `out` an empty object; json_add_member adds a member to it and gives it to be written.
void json_make_object(Json& out);
Json& json_add_member(Json& object, const char* name);

template <RecordType R>
struct Codec<R> {
  static std::string kind() {
    std::string names;
    std::apply([&](const auto&... m) { ((names += (names.empty() ? "" : ", ") + std::string(m.name)), ...); },
               R::members());
    return "an object {" + names + "}";
  }
  static void read(const Json& j, R& out, LoadContext& c) {
    if (!json_is_object(j)) expected(c, kind(), j);
    std::apply(
        [&](const auto&... m) {
          allow_keys(c, j, {std::string_view(m.name)...});
          (read_member(j, out, c, m), ...);
        },
        R::members());
  }
  static void copy(const R& from, R& to, const Remap& r) {
    std::apply([&](const auto&... m) { (copy_member(from, to, r, m), ...); }, R::members());
  }

 private:
  template <class M>
  static void read_member(const Json& j, R& out, LoadContext& c, const Member<R, M>& m) {
    const Json* value = json_member(j, m.name);
    if (!value) return;
    PathScope at(c, m.name);
    Codec<M>::read(*value, out.*m.field, c);
  }
  template <class M>
  static void copy_member(const R& from, R& to, const Remap& r, const Member<R, M>& m) {
    Codec<M>::copy(from.*m.field, to.*m.field, r);
  }
};

template <RecordType R>
struct FieldWriter<R> {
  static void write(const R& value, Json& out) {
    json_make_object(out);
    std::apply([&](const auto&... m) { (FieldWriter<std::decay_t<decltype(value.*m.field)>>::write(value.*m.field, json_add_member(out, m.name)), ...); },
               R::members());
  }
};

}  // namespace platform
