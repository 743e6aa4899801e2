/*
 * Stores and runs what is attached to a widget event. Firing goes through the scene bindings
 * first, then the code listeners, each call in its own guard. A binding whose target is gone is
 * reported and skipped, and the rest still run.
 */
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

EventBase::ListenerId EventBase::add(std::function<void(const ArgValue&)> call) {
  // Ids only count up, so removing with an old id cannot hit a newer listener.
  const ListenerId id = next_id_++;
  listeners_.push_back({id, std::move(call)});
  return id;
}

void EventBase::remove_listener(ListenerId id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void EventBase::remove_all_listeners() { listeners_.clear(); }

void EventBase::fire(const Component& source, const ArgValue& value) {
  App& app = source.app();
  // Handlers may change the bindings while they run, so the loop walks a copy.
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
  // Copied after the bindings ran: a listener added by a binding is called in this same firing,
  // one added by a listener waits for the next.
  const auto listeners = listeners_;
  for (const Listener& l : listeners) app.guarded(&source, "listener", [&] { l.call(value); });
}

}  // namespace platform
