#pragma once
// Widget events. Bindings come from scene files (a target behaviour, a handler, a fixed argument
// or the event's own value) and are kept apart from the listeners that code adds, because code
// removes only its own. Each binding and each listener runs in its own guard.
//
// Listeners follow the notifications' rule (notification.h): a fire runs over a copy of the
// listeners, so a listener may add or remove listeners (itself or others) from its call: one
// added is called from the next fire on, one removed while the fire runs is not called. A
// listener added with an owner is bound to it: once the owner is destroyed it is skipped and
// dropped, so a behaviour neither captures a bare `this` nor removes its listener by hand:
//
//   toggle->on_value_changed.add_listener(*this, [this](bool on) { OnSwitch(on); });

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {

class Component;
struct HandlerInfo;

enum class ArgKind { none, integer, boolean, number, text, vector2, component };
std::string arg_kind_name(ArgKind kind);

using ArgValue = std::variant<std::monostate, int, bool, float, std::string, Vec2, Handle<Component>>;

struct Binding {
  Handle<Component> target;
  const HandlerInfo* handler = nullptr;
  ArgValue fixed;
  bool pass_value = false;
};

class EventBase {
 public:
  using ListenerId = std::uint64_t;

  void add_binding(Binding binding) { bindings_.push_back(std::move(binding)); }
  const std::vector<Binding>& bindings() const { return bindings_; }
  void set_bindings(std::vector<Binding> bindings) { bindings_ = std::move(bindings); }

  void remove_listener(ListenerId id);
  // Removes the listeners added from code; scene bindings stay.
  void remove_all_listeners();
  // Listeners added from code whose owner (if they have one) is still there.
  int listener_count() const;

 protected:
  struct Listener {
    ListenerId id;
    std::function<void(const ArgValue&)> call;
    // Empty for a listener without an owner; `owned` tells the two apart once the owner is gone.
    Handle<Component> owner;
    bool owned = false;
    bool removed = false;
  };
  ListenerId add(Component* owner, std::function<void(const ArgValue&)> call);
  void fire(const Component& source, const ArgValue& value);

 private:
  void drop_gone();

  std::vector<Binding> bindings_;
  std::vector<std::shared_ptr<Listener>> listeners_;
  ListenerId next_id_ = 1;
};

template <class... A>
class Event : public EventBase {
  static_assert(sizeof...(A) <= 1, "events carry at most one value");

 public:
  // A listener that stays until it is removed; its failures are logged on the event's source.
  ListenerId add_listener(std::function<void(A...)> listener) { return add(nullptr, wrap(std::move(listener))); }
  // A listener bound to `owner` (a behaviour, usually the one adding it): it goes with its owner,
  // and its failures are logged on the owner.
  ListenerId add_listener(Component& owner, std::function<void(A...)> listener) {
    return add(&owner, wrap(std::move(listener)));
  }
  // Runs the scene bindings, then the code listeners. `source` is the component raising it.
  void invoke(const Component& source, A... value) {
    if constexpr (sizeof...(A) == 0)
      fire(source, ArgValue{});
    else
      fire(source, ArgValue(value...));
  }

 private:
  static std::function<void(const ArgValue&)> wrap(std::function<void(A...)> listener) {
    if constexpr (sizeof...(A) == 0)
      return [listener = std::move(listener)](const ArgValue&) { listener(); };
    else
      return [listener = std::move(listener)](const ArgValue& v) { listener(std::get<A...>(v)); };
  }
};

}  // namespace platform
