/*
 * Reaches the App and Transform through the component's node, so both throw EmptyReference while
 * it has none.
 */
#include "platform/core/component.h"

#include "platform/core/node.h"
#include "platform/files/registry.h"

namespace platform {

Node& Component::node() const {
  if (!node_) throw EmptyReference("the " + type_name() + " is not on a node");
  return *node_;
}

App& Component::app() const { return node().app(); }

Transform& Component::transform() const { return node().transform(); }

// typeid(*this) yields the most derived class; an unregistered one gives null, and type_name then
// falls back to type_label.
const TypeInfo* Component::type_info() const { return Registry::global().find(std::type_index(typeid(*this))); }

std::string Component::type_name() const {
  if (const TypeInfo* t = type_info()) return t->name;
  return type_label(typeid(*this));
}

}  // namespace platform
