#include "platform/core/event.h"

#include <algorithm>

#include "platform/core/app.h"
#include "platform/core/component.h"
#include "platform/files/registry.h"

namespace platform {

std::string arg_kind_name(ArgKind kind) {
  switch (kind) {
    case ArgKind::none: return "no argument";
    case ArgKind::integer: return "an integer";
    case ArgKind::boolean: return "a boolean";
    case ArgKind::number: return "a number";
    case ArgKind::text: return "a string";
    case ArgKind::vector2: return "a 2D vector";
    case ArgKind::component: return "a widget";
  }
  return "?";
}

EventBase::ListenerId EventBase::add(Component* owner, std::function<void(const ArgValue&)> call) {
  drop_gone();
  const ListenerId id = next_id_++;
  auto listener = std::make_shared<Listener>(Listener{id, std::move(call)});
  if (owner) {
    listener->owner = Handle<Component>(owner);
    listener->owned = true;
  }
  listeners_.push_back(std::move(listener));
  return id;
}

void EventBase::remove_listener(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& l) {
    if (l->id != id) return false;
    l->removed = true;
    return true;
  });
}

void EventBase::remove_all_listeners() {
  for (const auto& l : listeners_) l->removed = true;
  listeners_.clear();
}

int EventBase::listener_count() const {
  return static_cast<int>(std::count_if(listeners_.begin(), listeners_.end(),
                                        [](const auto& l) { return !l->owned || !l->owner.empty(); }));
}

void EventBase::drop_gone() {
  std::erase_if(listeners_, [](const auto& l) { return l->owned && l->owner.empty(); });
}

void EventBase::fire(const Component& source, const ArgValue& value) {
  App& app = source.app();
  const auto bindings = bindings_;
  for (const Binding& b : bindings) {
    Component* target = b.target.try_get();
    if (!target) {
      app.report_failure(&source, "binding to " + b.handler->name, "its target was destroyed");
      continue;
    }
    const ArgValue& arg = b.pass_value ? value : b.fixed;
    app.guarded(target, b.handler->name, [&] { b.handler->call(*target, arg); });
  }
  // Over a copy: what the listeners add waits for the next fire; what they remove, or whose
  // owner goes while the fire runs, is not called. Nothing of the event is touched after the
  // last call (a listener may have freed its source); the gone are dropped on the next add.
  const auto listeners = listeners_;
  for (const auto& l : listeners) {
    if (l->removed) continue;
    const Component* where = &source;
    if (l->owned) {
      where = l->owner.try_get();
      if (!where) continue;
    }
    app.guarded(where, "listener", [&] { l->call(value); });
  }
}

}  // namespace platform
