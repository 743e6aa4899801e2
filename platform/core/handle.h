#pragma once
// Handles: references to nodes and components that read as empty once their target is destroyed,
// and that throw a clear error when used empty, rather than dangling.

#include <memory>
#include <type_traits>

#include "platform/core/failure.h"

namespace platform {

// Shared between an object and every handle to it; cleared when the object dies.
struct Liveness {
  bool alive = true;
};

// Base of everything a handle can point at (nodes and components).
class Object {
 public:
  Object() : liveness_(std::make_shared<Liveness>()) {}
  virtual ~Object() { liveness_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<Liveness>& liveness() const { return liveness_; }

 private:
  std::shared_ptr<Liveness> liveness_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : target_(target) {
    if (target) liveness_ = static_cast<const Object*>(target)->liveness();
  }
  Handle(T& target) : Handle(&target) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : Handle(other.try_get()) {}

  // True while the target exists.
  explicit operator bool() const { return liveness_ && liveness_->alive; }
  bool empty() const { return !static_cast<bool>(*this); }

  // The target, or nullptr when it is empty or gone.
  T* try_get() const { return *this ? target_ : nullptr; }

  // The target; throws EmptyReference when it is empty or gone.
  T& get() const {
    if (!liveness_) throw EmptyReference("empty reference to a " + type_label<T>());
    if (!liveness_->alive)
      throw EmptyReference("reference to a " + type_label<T>() + " that was destroyed");
    return *target_;
  }
  T* operator->() const { return &get(); }
  T& operator*() const { return get(); }

  void reset() {
    liveness_.reset();
    target_ = nullptr;
  }

  // A destroyed target compares equal to an empty handle.
  template <class U>
  bool operator==(const Handle<U>& other) const {
    return static_cast<const void*>(try_get()) == static_cast<const void*>(other.try_get());
  }
  bool operator==(std::nullptr_t) const { return empty(); }

 private:
  std::shared_ptr<Liveness> liveness_;
  T* target_ = nullptr;
};

// Handle<Base> to Handle<Derived>; empty when the target is not a Derived.
template <class To, class From>
Handle<To> handle_cast(const Handle<From>& from) {
  return Handle<To>(dynamic_cast<To*>(from.try_get()));
}

}  // namespace platform
