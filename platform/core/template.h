#pragma once
// A node template: a stored node tree (from a scene file's templates or a template file) or a
// node of the scene itself, instantiated with App::instantiate.

#include "platform/core/handle.h"

namespace platform {

class Node;

class Template {
 public:
  Template() = default;
  explicit Template(Node& source);

  bool empty() const { return source_.empty(); }
  Node* try_source() const { return source_.try_get(); }
  // Throws EmptyReference when the template is unset or its source is gone.
  Node& source() const { return source_.get(); }
  bool operator==(const Template& other) const { return source_ == other.source_; }

 private:
  Handle<Node> source_;
};

}  // namespace platform
