#pragma once
// Scene: one loaded level, the owner of its node tree and of the stored nodes of its templates.
// Keeps tag and name indices so lookups do not walk the tree.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component_index.h"
#include "platform/core/node_index.h"

namespace platform {

class App;
class Node;

class Scene {
 public:
  Scene(App& app, std::string name, int build_index);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // Position in the scene catalogue; -1 for a scene opened from a file or built in code.
  int build_index() const { return build_index_; }
  // A live scene runs: its active nodes are active in the hierarchy and get their hooks.
  bool live() const { return live_; }
  App& app() const { return app_; }

  const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
  Node& add_root(std::unique_ptr<Node> node);
  int node_count() const { return node_count_; }

  // Node by path from the root, active or not; the first in pre-order when several match.
  Node* find_path(std::string_view path) const;
  // Every node matching the path, active or not, in pre-order.
  std::vector<Node*> find_all_paths(std::string_view path) const;

  // Active nodes only. A name without '/' finds the node of that name anywhere in the tree; a
  // path with '/' is read from the scene root.
  Node* find(std::string_view name_or_path) const;
  Node* find_with_tag(std::string_view tag) const;
  void find_all_with_tag(std::string_view tag, std::vector<Node*>& out) const;

  // Every component of the indexed kind T in the scene, active or not, in tree order.
  template <class T>
  ComponentList<T> components() const {
    static const std::size_t slot = component_kind_slot(typeid(T));
    return ComponentList<T>(components_.list(slot));
  }

  // Stored nodes of the scene's templates: outside the tree, never active.
  Node& add_prototype(std::unique_ptr<Node> node);

 private:
  friend class Node;
  friend class SceneManager;
  friend class Lifecycle;
  friend class App;

  void set_live(bool live);

  App& app_;
  std::string name_;
  int build_index_;
  bool live_ = false;
  int node_count_ = 0;
  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<std::unique_ptr<Node>> prototypes_;
  mutable NodeIndex tags_;
  mutable NodeIndex names_;
  mutable ComponentIndex components_;
};

}  // namespace platform
