/*
 * Holds unowned node pointers per key and sorts them lazily: add only records whether the order
 * broke, and find repairs it. A node must therefore be removed under its old key before that key
 * changes, and have its place in the tree set before it is added.
 */
#include "platform/core/node_index.h"

#include <algorithm>

#include "platform/core/node.h"

namespace platform {

// Lifts the deeper node to the other's depth, then both until they share a parent, and compares
// sibling indices there. Two roots share the null parent, which ends the climb.
bool preorder_less(const Node* a, const Node* b) {
  if (a == b) return false;
  int da = a->depth(), db = b->depth();
  const Node* x = a;
  const Node* y = b;
  while (da > db) { x = x->parent(); --da; }
  while (db > da) { y = y->parent(); --db; }
  if (x == y) return x == a;  // a is an ancestor of b: it comes first
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  return x->sibling_index() < y->sibling_index();
}

void NodeIndex::add(const std::string& key, Node* node) {
  auto& bucket = buckets_[key];
  bucket.sorted = bucket.nodes.empty() ||
                  (bucket.sorted && preorder_less(bucket.nodes.back(), node));
  bucket.nodes.push_back(node);
}

void NodeIndex::remove(const std::string& key, Node* node) {
  auto it = buckets_.find(key);
  if (it == buckets_.end()) return;
  auto& nodes = it->second.nodes;
  auto pos = std::find(nodes.begin(), nodes.end(), node);
  if (pos != nodes.end()) nodes.erase(pos);
  // Dropping an emptied bucket lets find answer nullptr rather than an empty list.
  if (nodes.empty()) buckets_.erase(it);
}

const std::vector<Node*>* NodeIndex::find(std::string_view key) {
  auto it = buckets_.find(key);
  if (it == buckets_.end()) return nullptr;
  auto& bucket = it->second;
  if (!bucket.sorted) {
    std::sort(bucket.nodes.begin(), bucket.nodes.end(), preorder_less);
    bucket.sorted = true;
  }
  return &bucket.nodes;
}

}  // namespace platform
