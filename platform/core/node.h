#pragma once
// Node: a named, tagged object of a scene with an active flag, a transform, a layer, a parent,
// children and components.
//
// Paths: names from the scene root joined by '/', e.g. "Canvas/Portrait/PlaceButton".
//
// A tree is at most Node::max_depth levels deep: the walks of a tree (its paths, its activity,
// its indices, its behaviours, its copies) recurse, and no file or code can make one deep enough
// to overflow the stack. Adding, moving or copying a node where the tree would grow deeper fails.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace platform {

class App;
class Scene;

class Node final : public Object {
 public:
  // A node outside any tree; give it to Scene::add_root or Node::add_child.
  static std::unique_ptr<Node> create(App& app, std::string name);
  // Levels of a tree, a root being the first.
  static constexpr int max_depth = 256;
  ~Node() override;

  const std::string& name() const { return name_; }
  void set_name(std::string name);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  int layer() const { return layer_; }
  void set_layer(int layer);

  bool active_self() const { return active_self_; }
  void set_active(bool active);
  // Own flag and every parent's, inside a running scene.
  bool active_in_hierarchy() const { return active_in_hierarchy_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Node* parent() const { return parent_; }
  int child_count() const { return static_cast<int>(children_.size()); }
  Node& child(int index) const;
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  int sibling_index() const { return sibling_index_; }
  // Levels above this node: 0 for a root.
  int depth() const { return depth_; }
  // Direct child by exact name, active or not.
  Node* find_child(std::string_view name) const;
  // Descendant by a path relative to this node ("Body/Wheel"), active or not.
  Node* find_descendant(std::string_view path) const;
  bool is_ancestor_of(const Node& other) const;

  // Takes a node that is in no tree yet as the last child.
  Node& add_child(std::unique_ptr<Node> child);
  // Moves the node under `parent` (nullptr: a root of its scene), keeping its world pose unless
  // told otherwise. A node cannot move under itself or its own descendants.
  void set_parent(Node* parent, bool keep_world_pose = true);

  std::string path() const;

  template <class T>
  T& add_component() {
    return static_cast<T&>(add_component(std::make_unique<T>()));
  }
  Component& add_component(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // First component of type T (or derived from it) on this node; nullptr when none.
  template <class T>
  T* get_component() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This node first, then its descendants in pre-order; inactive nodes only when asked.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (const auto& c : children_)
      if (auto* t = c->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }

  App& app() const { return app_; }
  // The scene the node belongs to; nullptr for a template's stored node.
  Scene* scene() const { return scene_; }
  bool destroy_pending() const { return destroy_pending_; }
  Handle<Node> handle() { return Handle<Node>(this); }

 private:
  friend class Scene;
  friend class App;
  friend class Lifecycle;
  friend class Transform;

  Node(App& app, std::string name);

  // Takes the node out of its parent or scene; the caller owns it then.
  std::unique_ptr<Node> detach();
  void attach(std::unique_ptr<Node> self, Node* parent, Scene* scene);
  void reattach(Node* parent, Scene* scene, bool keep_world_pose);
  // Fails when `subtree` under `parent` (nullptr: as a root) would make its tree deeper than
  // max_depth.
  static void check_depth(const Node* parent, const Node& subtree);
  // Sets the scene and the depth of this node and everything below it.
  void place_subtree(Scene* scene, int depth);
  void index_recursive();
  void unindex_recursive();
  void refresh_activity();
  void refresh_activity_recursive(bool parent_active);
  void renumber_from(std::vector<std::unique_ptr<Node>>& siblings, std::size_t first);

  App& app_;
  Scene* scene_ = nullptr;
  Node* parent_ = nullptr;
  int sibling_index_ = 0;
  int depth_ = 0;
  std::string name_;
  std::string tag_;
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroy_pending_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform
