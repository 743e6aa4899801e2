#pragma once
// Component: a piece of a node (a widget, a camera, a behaviour of the app...).

#include <string>

#include "platform/core/handle.h"

namespace platform {

class App;
class Node;
class Transform;
struct TypeInfo;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  Node& node() const;
  App& app() const;
  Transform& transform() const;
  // True once the component sits on a node.
  bool attached() const { return node_ != nullptr; }

  // The registered type of this component, or nullptr for an unregistered type.
  const TypeInfo* type_info() const;
  // The registered type name ("checktutorial", "Button"), or the C++ name.
  std::string type_name() const;

  // Called after a scene file or a copy has filled the registered fields.
  virtual void after_fields_set() {}

 private:
  friend class Node;
  Node* node_ = nullptr;
};

}  // namespace platform
