#pragma once
// Kinds of component that a system visits every frame (cameras, mesh renderers, canvases,
// colliders) are indexed per scene, as tags are, so that the system reads one list in tree order
// instead of walking the tree. A kind is declared once, next to its type, before main:
//
//   const platform::IndexedKind<Camera> camera_kind;
//
// and read with Scene::components<Camera>() (every one of the scene's, active or not).

#include <cstddef>
#include <typeindex>
#include <vector>

#include "platform/core/failure.h"

namespace platform {

class Component;

struct ComponentKind {
  std::type_index type;
  bool (*matches)(const Component&);
};

// Declares the kind of `type` (once; later calls give the same slot) and returns its slot. A
// component belongs to every kind its type derives from.
std::size_t add_component_kind(const std::type_info& type, bool (*matches)(const Component&));
// The slot of a declared kind; Failure when it was never declared.
std::size_t component_kind_slot(const std::type_info& type);

template <class T>
struct IndexedKind {
  IndexedKind() {
    add_component_kind(typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
  }
};

// One scene's lists, one per declared kind, each in tree pre-order (and the order of the
// components on a node), sorted again lazily when nodes were added out of order.
class ComponentIndex {
 public:
  void add(Component& component);
  void remove(Component& component);
  const std::vector<Component*>& list(std::size_t slot);

 private:
  struct Bucket {
    std::vector<Component*> items;
    bool sorted = true;
  };
  std::vector<Bucket> buckets_;
};

// A list of one kind, read as T.
template <class T>
class ComponentList {
 public:
  explicit ComponentList(const std::vector<Component*>& items) : items_(items) {}
  class iterator {
   public:
    explicit iterator(std::vector<Component*>::const_iterator at) : at_(at) {}
    T* operator*() const { return static_cast<T*>(*at_); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const iterator& other) const = default;

   private:
    std::vector<Component*>::const_iterator at_;
  };
  iterator begin() const { return iterator(items_.begin()); }
  iterator end() const { return iterator(items_.end()); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

 private:
  const std::vector<Component*>& items_;
};

}  // namespace platform
