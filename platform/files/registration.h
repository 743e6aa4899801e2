/*
 * Turns a static Registration object into an entry of the global Registry. Its constructor adds
 * the TypeInfo, sets the factory and hands a TypeBuilder to the describe callback, which appends
 * fields, handlers and events. Each entry wraps a member pointer in closures that take a plain
 * Component and cast it down to T, so loaders and copiers work without knowing T. ArgOf maps C++
 * parameter types to ArgKind values and takes them out of an ArgValue again.
 */
#pragma once
// Registering a component type, next to its own code:
//
//   namespace {
//   const platform::Registration<checktutorial> registration("checktutorial", [](auto& t) {
//     t.field("place_button", &checktutorial::place_button);
//     t.handler("PlaceBtn", &checktutorial::PlaceBtn);
//   });
//   }

#include <memory>
#include <string>
#include <type_traits>

#include "platform/files/field_codec.h"
#include "platform/files/field_writer.h"
#include "platform/files/registry.h"

namespace platform {

// How a handler parameter or an event value of type P travels as an ArgValue.
template <class P>
struct ArgOf;
// The primary template has no definition, so a handler or one-value event of a type without a
// specialization here does not compile.
template <>
struct ArgOf<int> {
  static ParamType type() { return {ArgKind::integer, nullptr, nullptr}; }
  // Throws std::bad_variant_access when the value holds another kind, so kinds have to be matched
  // before the call, as the scene loader does when it makes a binding.
  static int get(const ArgValue& v) { return std::get<int>(v); }
};
template <>
struct ArgOf<bool> {
  static ParamType type() { return {ArgKind::boolean, nullptr, nullptr}; }
  static bool get(const ArgValue& v) { return std::get<bool>(v); }
};
template <>
struct ArgOf<float> {
  static ParamType type() { return {ArgKind::number, nullptr, nullptr}; }
  static float get(const ArgValue& v) { return std::get<float>(v); }
};
template <>
struct ArgOf<std::string> {
  static ParamType type() { return {ArgKind::text, nullptr, nullptr}; }
  // The reference points into `v` and is valid only as long as that value is.
  static const std::string& get(const ArgValue& v) { return std::get<std::string>(v); }
};
template <>
struct ArgOf<Vec2> {
  static ParamType type() { return {ArgKind::vector2, nullptr, nullptr}; }
  static Vec2 get(const ArgValue& v) { return std::get<Vec2>(v); }
};
template <class C>
struct ArgOf<Handle<C>> {
  static ParamType type() {
    // The label is a function, not a string: it is looked up when a message needs it, as C may not
    // be registered yet when this runs during static initialization. The dynamic_cast also accepts
    // types derived from C.
    return {ArgKind::component, &type_name_of<C>,
            [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; }};
  }
  static Handle<C> get(const ArgValue& v) { return handle_cast<C>(std::get<Handle<Component>>(v)); }
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // The registered fields, handlers and events of Base apply to T as well.
  template <class Base>
  TypeBuilder& base() {
    static_assert(std::is_base_of_v<Base, T>);
    // Only the type id is kept and the lookup happens later, so Base may register after T. A type
    // has one registered base; a second call replaces the first.
    info_.base = typeid(Base);
    return *this;
  }

  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    // The static_casts are unchecked: these closures may be called only on a T or a type derived
    // from it, which holds when the entry was found through the component's own TypeInfo.
    info_.fields.push_back(FieldInfo{
        std::move(name), Codec<M>::kind(),
        [member](Component& c, const Json& j, LoadContext& ctx) {
          Codec<M>::read(j, static_cast<T&>(c).*member, ctx);
        },
        [member](const Component& from, Component& to, const Remap& r) {
          Codec<M>::copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, r);
        },
        [member](const Component& c, Json& out) { FieldWriter<M>::write(static_cast<const T&>(c).*member, out); }});
    return *this;
  }

  // A plain value read and written through accessors (which may clamp or notify).
  template <class Get, class Set>
  TypeBuilder& property(std::string name, Get get, Set set) {
    using M = std::decay_t<std::invoke_result_t<Get, const T&>>;
    // Reading goes through a local value, so a value the codec refuses by throwing never reaches
    // the setter. Copying uses the setter too, so whatever it clamps or notifies happens on the
    // copy as well.
    info_.fields.push_back(FieldInfo{
        std::move(name), Codec<M>::kind(),
        [set](Component& c, const Json& j, LoadContext& ctx) {
          M value{};
          Codec<M>::read(j, value, ctx);
          (static_cast<T&>(c).*set)(value);
        },
        [get, set](const Component& from, Component& to, const Remap&) {
          (static_cast<T&>(to).*set)((static_cast<const T&>(from).*get)());
        },
        [get](const Component& c, Json& out) { FieldWriter<M>::write((static_cast<const T&>(c).*get)(), out); }});
    return *this;
  }

  TypeBuilder& handler(std::string name, void (T::*fn)()) {
    // The empty ParamType has kind none, which marks a handler that takes no argument; the value
    // passed to the closure is ignored.
    info_.handlers.push_back(
        HandlerInfo{std::move(name), {}, [fn](Component& c, const ArgValue&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }

  template <class P>
  TypeBuilder& handler(std::string name, void (T::*fn)(P)) {
    using V = std::decay_t<P>;
    // V is P without const and reference, so a `const std::string&` parameter uses
    // ArgOf<std::string>.
    info_.handlers.push_back(HandlerInfo{std::move(name), ArgOf<V>::type(), [fn](Component& c, const ArgValue& v) {
                                           (static_cast<T&>(c).*fn)(ArgOf<V>::get(v));
                                         }});
    return *this;
  }

  template <class... A>
  TypeBuilder& event(std::string name, Event<A...> T::*member) {
    ParamType value;
    // Just an event with exactly one argument has a value to pass on. With none or several the
    // kind stays none, and a binding with \"pass_value\" to a handler with a parameter is refused.
    if constexpr (sizeof...(A) == 1) value = ArgOf<std::decay_t<A>...>::type();
    info_.events.push_back(EventInfo{std::move(name), value, [member](Component& c) -> EventBase& {
                                       return static_cast<T&>(c).*member;
                                     }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T>
struct Registration {
  Registration(std::string name, void (*describe)(TypeBuilder<T>&) = nullptr) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo& info = Registry::global().add(std::move(name), typeid(T));
    // An abstract type keeps an empty `create`: it can serve as a registered base, but a scene
    // file cannot place it on a node.
    if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
    if (describe) {
      TypeBuilder<T> builder(info);
      describe(builder);
    }
  }
};

}  // namespace platform
