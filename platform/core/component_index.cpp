/*
 * Maintains one list per declared kind of the components that match it. Declaring a kind appends
 * to a table shared by the whole program, and its position there is its slot in every index.
 * Adding a component tests it against that table, and reading a list sorts it first if additions
 * broke the order.
 */
#include "platform/core/component_index.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/core/node_index.h"

namespace platform {

namespace {

// The table is built on first use, because kinds are declared by global objects whose construction
// order across source files is not fixed.
std::vector<ComponentKind>& kinds() {
  static std::vector<ComponentKind> all;
  return all;
}

std::size_t position_on_node(const Component* c) {
  const auto& list = c->node().components();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == c) return i;
  return list.size();
}

bool tree_order(const Component* a, const Component* b) {
  const Node* na = &a->node();
  const Node* nb = &b->node();
  if (na != nb) return preorder_less(na, nb);
  return position_on_node(a) < position_on_node(b);
}

}  // namespace

std::size_t add_component_kind(const std::type_info& type, bool (*matches)(const Component&)) {
  for (std::size_t i = 0; i < kinds().size(); ++i)
    if (kinds()[i].type == std::type_index(type)) return i;
  kinds().push_back({std::type_index(type), matches});
  return kinds().size() - 1;
}

std::size_t component_kind_slot(const std::type_info& type) {
  for (std::size_t i = 0; i < kinds().size(); ++i)
    if (kinds()[i].type == std::type_index(type)) return i;
  throw Failure(type_label(type) + " is not an indexed component kind (declare an IndexedKind for it)");
}

void ComponentIndex::add(Component& component) {
  const auto& all = kinds();
  if (buckets_.size() < all.size()) buckets_.resize(all.size());
  for (std::size_t slot = 0; slot < all.size(); ++slot) {
    if (!all[slot].matches(component)) continue;
    Bucket& b = buckets_[slot];
    // Appending keeps the order only if the newcomer follows the last item: with A and C listed,
    // adding B clears the flag until list() sorts.
    b.sorted = b.items.empty() || (b.sorted && tree_order(b.items.back(), &component));
    b.items.push_back(&component);
  }
}

// Erasing keeps the remaining items in order, so the sorted flag stays valid.
void ComponentIndex::remove(Component& component) {
  for (Bucket& b : buckets_) {
    auto at = std::find(b.items.begin(), b.items.end(), &component);
    if (at != b.items.end()) b.items.erase(at);
  }
}

const std::vector<Component*>& ComponentIndex::list(std::size_t slot) {
  // A kind no component was ever tested against may have no bucket yet; it reads as an empty list.
  if (buckets_.size() <= slot) buckets_.resize(slot + 1);
  Bucket& b = buckets_[slot];
  if (!b.sorted) {
    std::stable_sort(b.items.begin(), b.items.end(), tree_order);
    b.sorted = true;
  }
  return b.items;
}

}  // namespace platform
