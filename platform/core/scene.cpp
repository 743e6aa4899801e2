/*
 * Owns the root nodes and answers lookups in two ways. Path searches that include inactive nodes
 * walk down from the roots, while find and the tag searches start from the indices, which Node
 * updates as nodes are attached, detached, renamed or retagged, and return active nodes only.
 */
#include "platform/core/scene.h"

#include "platform/core/app.h"
#include "platform/core/node.h"

namespace platform {

namespace {

// The parts are views into the caller's text, which must outlive them. Empty parts are kept: "A/"
// gives "A" and "", and an empty path gives one empty part.
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return parts;
}

void collect(const std::vector<std::unique_ptr<Node>>& level,
             const std::vector<std::string_view>& parts, std::size_t at, std::vector<Node*>& out) {
  // Siblings may share a name, so every match is followed, not just the first.
  for (const auto& n : level) {
    if (n->name() != parts[at]) continue;
    if (at + 1 == parts.size())
      out.push_back(n.get());
    else
      collect(n->children(), parts, at + 1, out);
  }
}

// True when `node` sits at `parts` counted from the root.
bool matches_path(const Node* node, const std::vector<std::string_view>& parts) {
  // Compares from the last part upwards. The node left over must be null at the end: "B/C" does
  // not match the node at "A/B/C", because A remains.
  for (std::size_t i = parts.size(); i-- > 0;) {
    if (!node || node->name() != parts[i]) return false;
    node = node->parent();
  }
  return node == nullptr;
}

}  // namespace

Scene::Scene(App& app, std::string name, int build_index)
    : app_(app), name_(std::move(name)), build_index_(build_index) {}

Scene::~Scene() {
  // Clears the trees while the indices still exist; by member order the indices, declared last,
  // would be destroyed first.
  roots_.clear();
  prototypes_.clear();
}

Node& Scene::add_root(std::unique_ptr<Node> node) {
  if (!node) throw Failure("add_root: no node given");
  if (node->parent() || node->scene()) throw Failure("add_root: node '" + node->name() + "' is already in a tree");
  Node::check_depth(nullptr, *node);
  Node& n = *node;
  n.attach(std::move(node), nullptr, this);
  n.refresh_activity();
  return n;
}

Node& Scene::add_prototype(std::unique_ptr<Node> node) {
  // Stored without attach, so the node gets no scene from here and is neither indexed nor counted.
  prototypes_.push_back(std::move(node));
  return *prototypes_.back();
}

void Scene::set_live(bool live) {
  if (live == live_) return;
  live_ = live;
  // Each root reads live() afresh, so the flag has to be set first. Indexing keeps the loop valid
  // if the root list grows meanwhile.
  for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->refresh_activity();
}

Node* Scene::find_path(std::string_view path) const {
  auto all = find_all_paths(path);
  return all.empty() ? nullptr : all.front();
}

std::vector<Node*> Scene::find_all_paths(std::string_view path) const {
  std::vector<Node*> out;
  if (!path.empty()) collect(roots_, split_path(path), 0, out);
  return out;
}

Node* Scene::find(std::string_view name_or_path) const {
  const auto slash = name_or_path.rfind('/');
  // Only the last name is looked up; for "Canvas/PlaceButton", each active node named PlaceButton
  // then has its parents checked against the full path.
  const auto name = slash == std::string_view::npos ? name_or_path : name_or_path.substr(slash + 1);
  const auto* nodes = names_.find(name);
  if (!nodes) return nullptr;
  if (slash == std::string_view::npos) {
    for (Node* n : *nodes)
      if (n->active_in_hierarchy()) return n;
    return nullptr;
  }
  const auto parts = split_path(name_or_path);
  for (Node* n : *nodes)
    if (n->active_in_hierarchy() && matches_path(n, parts)) return n;
  return nullptr;
}

Node* Scene::find_with_tag(std::string_view tag) const {
  if (const auto* nodes = tags_.find(tag))
    for (Node* n : *nodes)
      if (n->active_in_hierarchy()) return n;
  return nullptr;
}

void Scene::find_all_with_tag(std::string_view tag, std::vector<Node*>& out) const {
  // Appends to `out` without clearing what it already holds.
  if (const auto* nodes = tags_.find(tag))
    for (Node* n : *nodes)
      if (n->active_in_hierarchy()) out.push_back(n);
}

}  // namespace platform
