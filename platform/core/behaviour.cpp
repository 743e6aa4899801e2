/*
 * Passes changes of a behaviour's enabled state to the Lifecycle and its sequences to the
 * Scheduler. A delayed call is simply a sequence that waits and then runs a registered handler.
 */
#include "platform/core/behaviour.h"

#include "platform/core/app.h"
#include "platform/core/lifecycle.h"
#include "platform/core/node.h"
#include "platform/files/registry.h"

namespace platform {

namespace {

// Only the pointer is kept across the wait, so the HandlerInfo must outlive it.
Sequence delayed_call(Behaviour& owner, const HandlerInfo* handler, double seconds) {
  co_await wait_seconds(seconds);
  handler->call(owner, ArgValue{});
}

}  // namespace

void Behaviour::set_enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Off a node, only the flag changes, as app() would throw.
  if (attached()) app().lifecycle().behaviour_enabled_changed(*this);
}

bool Behaviour::active_and_enabled() const {
  return enabled_ && attached() && node().active_in_hierarchy();
}

void Behaviour::start_sequence(std::string name, Sequence sequence) {
  app().scheduler().start(*this, std::move(name), std::move(sequence));
}

void Behaviour::stop_sequences() {
  if (sequences_ > 0) app().scheduler().cancel_owned_by(*this);
}

void Behaviour::call_later(const std::string& method, double seconds) {
  const TypeInfo* type = type_info();
  const HandlerInfo* handler = type ? type->find_handler(method) : nullptr;
  if (!handler) throw Failure(type_name() + " has no method '" + method + "' to call later");
  // Refused now rather than after the wait, since delayed_call has only an empty ArgValue to pass.
  if (handler->param.kind != ArgKind::none)
    throw Failure(type_name() + "." + method + " takes an argument and cannot be called later");
  start_sequence(method, delayed_call(*this, handler, seconds));
}

}  // namespace platform
