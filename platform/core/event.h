#pragma once
// Widget events. Bindings come from scene files (a target behaviour, a handler, a fixed argument
// or the event's own value) and are kept apart from the listeners that code adds, because code
// removes only its own. Each binding and each listener runs in its own guard.

#include <cstdint>
#include <functional>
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
  int listener_count() const { return static_cast<int>(listeners_.size()); }

 protected:
  struct Listener {
    ListenerId id;
    std::function<void(const ArgValue&)> call;
  };
  ListenerId add(std::function<void(const ArgValue&)> call);
  void fire(const Component& source, const ArgValue& value);

 private:
  std::vector<Binding> bindings_;
  std::vector<Listener> listeners_;
  ListenerId next_id_ = 1;
};

template <class... A>
class Event : public EventBase {
  static_assert(sizeof...(A) <= 1, "events carry at most one value");

 public:
  ListenerId add_listener(std::function<void(A...)> listener) {
    if constexpr (sizeof...(A) == 0)
      return add([listener = std::move(listener)](const ArgValue&) { listener(); });
    else
      return add([listener = std::move(listener)](const ArgValue& v) { listener(std::get<A...>(v)); });
  }
  // Runs the scene bindings, then the code listeners. `source` is the component raising it.
  void invoke(const Component& source, A... value) {
    if constexpr (sizeof...(A) == 0)
      fire(source, ArgValue{});
    else
      fire(source, ArgValue(value...));
  }
};

}  // namespace platform
