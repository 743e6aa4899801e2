/*
 * Holds the table of component types and answers lookups by name, by C++ type and along the chain
 * of registered bases. Entries are added through Registry::add and reached later through TypeInfo
 * pointers, which scene loading and tree copying use to find and apply the type-erased members.
 */
#include "platform/files/registry.h"

#include "platform/core/component.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

// A local static is built on first use, so registrations in other source files can run in any
// order before main.
Registry& Registry::global() {
  static Registry registry;
  return registry;
}

TypeInfo& Registry::add(std::string name, std::type_index type) {
  // Registration runs during static initialization, where no caller could catch an exception, so a
  // duplicate name or type ends the program with a message.
  if (by_name_.count(name) || by_type_.count(type)) {
    std::fprintf(stderr, "type '%s' is registered twice\n", name.c_str());
    std::abort();
  }
  // A deque does not move its elements when it grows at the end, which keeps the pointers in both
  // maps and the returned reference valid.
  TypeInfo& info = types_.emplace_back();
  info.name = std::move(name);
  info.type = type;
  by_name_[info.name] = &info;
  by_type_[type] = &info;
  return info;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = by_name_.find(std::string(name));
  return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

// Null both for a type without a base and for one whose base is not registered; either way the
// chain ends there.
const TypeInfo* TypeInfo::base_info() const {
  return base == typeid(void) ? nullptr : Registry::global().find(base);
}

namespace {
template <class Entry>
const Entry* find_in_chain(const TypeInfo* t, std::deque<Entry> TypeInfo::*list, std::string_view name) {
  // The walk starts at the type itself, so an entry of a derived type hides one of the same name
  // in its base.
  for (; t; t = t->base_info())
    for (const Entry& e : t->*list)
      if (e.name == name) return &e;
  return nullptr;
}
}  // namespace

const FieldInfo* TypeInfo::find_field(std::string_view n) const { return find_in_chain(this, &TypeInfo::fields, n); }
const HandlerInfo* TypeInfo::find_handler(std::string_view n) const {
  return find_in_chain(this, &TypeInfo::handlers, n);
}
const EventInfo* TypeInfo::find_event(std::string_view n) const { return find_in_chain(this, &TypeInfo::events, n); }

bool TypeInfo::is_a(std::string_view type_name) const {
  for (const TypeInfo* t = this; t; t = t->base_info())
    if (t->name == type_name) return true;
  return false;
}

void TypeInfo::copy_fields(const Component& from, Component& to, const Remap& remap) const {
  for (const TypeInfo* t = this; t; t = t->base_info()) {
    for (const FieldInfo& f : t->fields) f.copy(from, to, remap);
    for (const EventInfo& e : t->events) {
      // `get` takes a mutable component, hence the const_cast; the source's bindings are only
      // copied here.
      std::vector<Binding> bindings = e.get(const_cast<Component&>(from)).bindings();
      auto remapped = [&remap](Handle<Component>& h) {
        // A handle to a component inside the copied tree is pointed at its copy. One that leads
        // outside the tree, or is empty, stays as it is.
        if (Component* c = h.try_get()) {
          auto it = remap.find(c);
          if (it != remap.end()) h = Handle<Component>(static_cast<Component*>(it->second));
        }
      };
      for (Binding& b : bindings) {
        remapped(b.target);
        if (auto* widget = std::get_if<Handle<Component>>(&b.fixed)) remapped(*widget);
      }
      e.get(to).set_bindings(std::move(bindings));
    }
  }
}

}  // namespace platform
