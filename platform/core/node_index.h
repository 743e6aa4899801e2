#pragma once
// An index from a key (a tag, a name) to the nodes of one scene bearing it, kept in tree
// pre-order so that lookups are deterministic and do not walk the tree.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class Node;

// Tree pre-order of two nodes of the same scene.
bool preorder_less(const Node* a, const Node* b);

class NodeIndex {
 public:
  void add(const std::string& key, Node* node);
  void remove(const std::string& key, Node* node);
  // Nodes bearing `key` in pre-order, or nullptr when none does.
  const std::vector<Node*>* find(std::string_view key);

 private:
  struct Bucket {
    std::vector<Node*> nodes;
    bool sorted = true;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Bucket, Hash, std::equal_to<>> buckets_;
};

}  // namespace platform
