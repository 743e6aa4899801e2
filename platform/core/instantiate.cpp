#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/files/registry.h"
#include "platform/core/scene.h"

namespace platform {

namespace {

using Pairs = std::vector<std::pair<const Component*, Component*>>;

// A copy of `from` with its components, without its children.
std::unique_ptr<Node> copy_node(App& app, const Node& from, Remap& remap, Pairs& pairs) {
  auto to = Node::create(app, from.name());
  to->set_tag(from.tag());
  to->set_layer(from.layer());
  to->set_active(from.active_self());
  to->transform().set_local_position(from.transform().local_position());
  to->transform().set_local_rotation(from.transform().local_rotation());
  to->transform().set_local_scale(from.transform().local_scale());
  remap[&from] = to.get();
  for (const auto& c : from.components()) {
    const TypeInfo* type = c->type_info();
    if (!type || !type->create)
      throw Failure("cannot copy '" + from.path() + "': its " + c->type_name() + " is not a registered type");
    auto copy = type->create();
    if (auto* b = dynamic_cast<const Behaviour*>(c.get())) static_cast<Behaviour&>(*copy).set_enabled(b->enabled());
    Component& added = to->add_component(std::move(copy));
    remap[c.get()] = &added;
    pairs.emplace_back(c.get(), &added);
  }
  return to;
}

// Each child goes under its copied parent before its own children are copied, so that no part of
// the copy is walked again as it grows.
void copy_children(App& app, const Node& from, Node& to, Remap& remap, Pairs& pairs) {
  for (const auto& child : from.children())
    copy_children(app, *child, to.add_child(copy_node(app, *child, remap, pairs)), remap, pairs);
}

}  // namespace

Node& App::instantiate(const Template& from, Vec3 position, Quat rotation, Node* parent) {
  return instantiate(from.source(), position, rotation, parent);
}

std::unique_ptr<Node> App::copy_tree(const Node& original) {
  Remap remap;
  Pairs pairs;
  auto copy = copy_node(*this, original, remap, pairs);
  copy_children(*this, original, *copy, remap, pairs);
  for (const auto& [from, to] : pairs) from->type_info()->copy_fields(*from, *to, remap);
  for (const auto& [from, to] : pairs) to->after_fields_set();
  return copy;
}

Node& App::instantiate(const Node& original, Vec3 position, Quat rotation, Node* parent) {
  // Refused before anything of the copy runs (its components' after_fields_set).
  Node::check_depth(parent, original);
  auto copy = copy_tree(original);
  Node& root = parent ? parent->add_child(std::move(copy)) : scenes_.current().add_root(std::move(copy));
  root.transform().set_pose(position, rotation);
  return root;
}

}  // namespace platform
