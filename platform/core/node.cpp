/*
 * Keeps a tree of owned nodes in step with what is cached about it: scene, depth, sibling index,
 * activity flags, and the scene's name, tag and component indices. A move runs detach, which
 * unindexes the subtree, then attach, which places it before indexing it again, then
 * refresh_activity, which reports changes to the App's lifecycle. Adding and moving check their
 * arguments before touching the tree, so a refused call leaves it as it was.
 */
#include "platform/core/node.h"

#include <algorithm>

#include "platform/core/app.h"
#include "platform/core/lifecycle.h"
#include "platform/core/scene.h"

namespace platform {

namespace {

// Levels of the tree below and including `node`.
int height(const Node& node) {
  int below = 0;
  for (const auto& c : node.children()) below = std::max(below, height(*c));
  return below + 1;
}

}  // namespace

// Adds the levels above the new place to the subtree's height. A leaf under a parent at depth 254
// gives 255 + 1 = 256 levels and passes; under depth 255 it gives 257 and throws.
void Node::check_depth(const Node* parent, const Node& subtree) {
  const int levels = (parent ? parent->depth() + 1 : 0) + height(subtree);
  if (levels <= Node::max_depth) return;
  throw Failure("'" + subtree.name() + "' cannot go " + (parent ? "under '" + parent->path() + "'" : "as a root") +
                ": its tree would be " + std::to_string(levels) + " levels deep, and a tree has at most " +
                std::to_string(Node::max_depth));
}

Node::Node(App& app, std::string name) : app_(app), name_(std::move(name)), transform_(*this) {}

Node::~Node() {
  components_.clear();
  children_.clear();
}

std::unique_ptr<Node> Node::create(App& app, std::string name) {
  return std::unique_ptr<Node>(new Node(app, std::move(name)));
}

void Node::set_name(std::string name) {
  if (name == name_) return;
  // The index is keyed by name, so the entry has to go while name_ still holds the old key;
  // otherwise a stale entry would stay under it.
  if (scene_) scene_->names_.remove(name_, this);
  name_ = std::move(name);
  if (scene_) scene_->names_.add(name_, this);
}

void Node::set_tag(std::string tag) {
  if (tag == tag_) return;
  // Untagged nodes are kept out of the index, so both sides skip the empty tag.
  if (scene_ && !tag_.empty()) scene_->tags_.remove(tag_, this);
  tag_ = std::move(tag);
  if (scene_ && !tag_.empty()) scene_->tags_.add(tag_, this);
}

void Node::set_layer(int layer) {
  if (layer < 0 || layer > 31) throw Failure("layer " + std::to_string(layer) + " is not in 0..31");
  layer_ = layer;
}

void Node::set_active(bool active) {
  if (active == active_self_) return;
  active_self_ = active;
  refresh_activity();
}

Node& Node::child(int index) const {
  if (index < 0 || index >= child_count()) throw IndexOutOfRange(index, children_.size());
  return *children_[static_cast<std::size_t>(index)];
}

Node* Node::find_child(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// Follows the first child of each name and does not go back to try a namesake. An empty path gives
// this node, and "Body/" gives the same as "Body".
Node* Node::find_descendant(std::string_view path) const {
  const Node* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    at = at->find_child(path.substr(0, slash));
    if (!at) return nullptr;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(at);
}

bool Node::is_ancestor_of(const Node& other) const {
  for (const Node* p = other.parent_; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

std::string Node::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

Node& Node::add_child(std::unique_ptr<Node> child) {
  if (!child) throw Failure("add_child: no node given");
  if (child->parent_ || child->scene_) throw Failure("add_child: node '" + child->name_ + "' is already in a tree");
  check_depth(this, *child);
  Node& c = *child;
  c.attach(std::move(child), this, scene_);
  c.refresh_activity();
  return c;
}

void Node::set_parent(Node* parent, bool keep_world_pose) {
  if (parent == parent_) return;
  if (parent == this || (parent && is_ancestor_of(*parent)))
    throw Failure("cannot move '" + path() + "' under itself or its own descendant");
  // Once this check passes, both the old and the new scene are non-null, which detach and attach
  // need when a root list is involved.
  if (!scene_ || (parent && !parent->scene_))
    throw Failure("cannot move '" + path() + "': a template's stored nodes stay where they are");
  check_depth(parent, *this);
  reattach(parent, parent ? parent->scene_ : scene_, keep_world_pose);
}

void Node::reattach(Node* parent, Scene* scene, bool keep_world_pose) {
  // World values depend on the parent chain, so they are read before detach breaks it.
  const Vec3 world_position = transform_.position();
  const Quat world_rotation = transform_.rotation();
  const Vec3 world_scale = transform_.lossy_scale();
  auto self = detach();
  attach(std::move(self), parent, scene);
  if (keep_world_pose) {
    const Vec3 parent_scale = parent ? parent->transform_.lossy_scale() : Vec3(1.0f);
    Vec3 local_scale = world_scale;
    // A world scale of 3 under a parent scale of 2 gives a local scale of 1.5. An axis where the
    // parent's scale is zero cannot be divided, so it takes the world value unchanged.
    for (int i = 0; i < 3; ++i)
      if (parent_scale[i] != 0.0f) local_scale[i] = world_scale[i] / parent_scale[i];
    transform_.local_scale_ = local_scale;
    transform_.set_pose(world_position, world_rotation);
  }
  refresh_activity();
}

Component& Node::add_component(std::unique_ptr<Component> component) {
  if (!component) throw Failure("add_component: no component given");
  if (component->node_) throw Failure("add_component: the component is already on a node");
  component->node_ = this;
  components_.push_back(std::move(component));
  if (scene_) scene_->components_.add(*components_.back());
  // On an inactive node nothing is reported here; refresh_activity does it when the node becomes
  // active.
  if (active_in_hierarchy_) app_.lifecycle().activity_changed(*this);
  return *components_.back();
}

std::unique_ptr<Node> Node::detach() {
  auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  const auto pos = static_cast<std::size_t>(sibling_index_);
  // Moving the pointer out first means erase drops an empty slot, not the node. Later siblings
  // shift down: taking index 1 of four turns 2 and 3 into 1 and 2.
  std::unique_ptr<Node> self = std::move(siblings[pos]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(pos));
  renumber_from(siblings, pos);
  if (scene_) unindex_recursive();
  parent_ = nullptr;
  return self;
}

void Node::attach(std::unique_ptr<Node> self, Node* parent, Scene* scene) {
  auto& siblings = parent ? parent->children_ : scene->roots_;
  parent_ = parent;
  sibling_index_ = static_cast<int>(siblings.size());
  siblings.push_back(std::move(self));
  // Must come before indexing: index_recursive works through scene_, and the name and tag indices
  // compare nodes by parent, depth and sibling index. A null scene, as under a template's node,
  // skips the indexing.
  place_subtree(scene, parent ? parent->depth_ + 1 : 0);
  if (scene_) index_recursive();
  transform_.invalidate();
}

void Node::place_subtree(Scene* scene, int depth) {
  scene_ = scene;
  depth_ = depth;
  for (auto& c : children_) c->place_subtree(scene, depth + 1);
}

void Node::index_recursive() {
  // Each node is added before its children, so a subtree reaches the indices in pre-order.
  scene_->names_.add(name_, this);
  if (!tag_.empty()) scene_->tags_.add(tag_, this);
  for (auto& c : components_) scene_->components_.add(*c);
  ++scene_->node_count_;
  for (auto& c : children_) c->index_recursive();
}

void Node::unindex_recursive() {
  scene_->names_.remove(name_, this);
  if (!tag_.empty()) scene_->tags_.remove(tag_, this);
  for (auto& c : components_) scene_->components_.remove(*c);
  --scene_->node_count_;
  for (auto& c : children_) c->unindex_recursive();
}

void Node::renumber_from(std::vector<std::unique_ptr<Node>>& siblings, std::size_t first) {
  for (std::size_t i = first; i < siblings.size(); ++i) siblings[i]->sibling_index_ = static_cast<int>(i);
}

void Node::refresh_activity() {
  // A root has no parent flag to inherit and takes the scene's live state instead; a root outside
  // any scene counts as inactive.
  const bool parent_active = parent_ ? parent_->active_in_hierarchy_ : (scene_ && scene_->live());
  const bool before = active_in_hierarchy_;
  refresh_activity_recursive(parent_active);
  // Reported once, for the top node of the change, whereas deactivated is called for each node
  // that the walk switches off.
  if (before != active_in_hierarchy_) app_.lifecycle().activity_changed(*this);
}

void Node::refresh_activity_recursive(bool parent_active) {
  const bool now = active_self_ && parent_active;
  // Children depend on this node only through this flag, so when it is unchanged nothing below can
  // change and the walk stops.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  if (!now) app_.lifecycle().deactivated(*this);
  for (auto& c : children_) c->refresh_activity_recursive(now);
}

}  // namespace platform
