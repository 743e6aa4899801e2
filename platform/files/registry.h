#pragma once
// The type registry: type names to factories, field names to members, handler names to member
// functions, event names to events. Each type registers itself next to its own code (see
// registration.h). The registry is a table of types, filled before main and only read after: it
// holds no state of any App.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/event.h"
#include "platform/core/failure.h"

namespace platform {

class Component;
class LoadContext;
class Object;

using Json = nlohmann::json;
// From objects of a copied tree to their copies.
using Remap = std::unordered_map<const Object*, Object*>;

struct ParamType {
  ArgKind kind = ArgKind::none;
  // For component parameters: the expected type's name, for messages, and the check.
  std::string (*component_label)() = nullptr;
  bool (*accepts)(const Component&) = nullptr;
};

struct FieldInfo {
  std::string name;
  std::string kind;
  std::function<void(Component&, const Json&, LoadContext&)> read;
  std::function<void(const Component&, Component&, const Remap&)> copy;
  // Writes the field's value out (field_writer.h), for state dumps.
  std::function<void(const Component&, Json&)> write;
};

struct HandlerInfo {
  std::string name;
  ParamType param;
  std::function<void(Component&, const ArgValue&)> call;
};

struct EventInfo {
  std::string name;
  ParamType value;
  std::function<EventBase&(Component&)> get;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::type_index base = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::deque<FieldInfo> fields;
  std::deque<HandlerInfo> handlers;
  std::deque<EventInfo> events;

  const TypeInfo* base_info() const;
  // Own entries first, then the registered base types'.
  const FieldInfo* find_field(std::string_view name) const;
  const HandlerInfo* find_handler(std::string_view name) const;
  const EventInfo* find_event(std::string_view name) const;
  // True when this type or one of its registered bases is called `type_name`.
  bool is_a(std::string_view type_name) const;
  // Copies every registered field and the scene bindings of every event.
  void copy_fields(const Component& from, Component& to, const Remap& remap) const;
};

class Registry {
 public:
  static Registry& global();

  TypeInfo& add(std::string name, std::type_index type);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;

 private:
  std::deque<TypeInfo> types_;
  std::unordered_map<std::string, TypeInfo*> by_name_;
  std::unordered_map<std::type_index, TypeInfo*> by_type_;
};

// The registered name of T, or its C++ name when T is not registered.
template <class T>
std::string type_name_of() {
  if (const TypeInfo* t = Registry::global().find(std::type_index(typeid(T)))) return t->name;
  return type_label<T>();
}

}  // namespace platform
