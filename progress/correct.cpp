/*
 * Marks four toggle answers on their labels from a coroutine that suspends while the panel is up.
 * The toggles are read before the wait, so changing one while the panel shows does not alter its
 * verdict.
 */
#include "progress/correct.h"

#include "platform/core/failure.h"
#include "platform/files/registration.h"
#include "platform/ui/selectable.h"

namespace {
// A node without a Toggle raises EmptyReference with the node's path, rather than counting as a
// wrong answer.
bool answered(const platform::Handle<platform::Node>& holder) {
  auto* toggle = holder->get_component<platform::Toggle>();
  if (!toggle) throw platform::EmptyReference("the answer '" + holder->path() + "' has no Toggle");
  return toggle->is_on();
}
}  // namespace

void correct::correctly() { start_sequence("feedback", feedback()); }

platform::Sequence correct::feedback() {
  correctui->set_active(true);
  // The pairs fix which label gets which toggle's verdict; they hold pointers to the members, so
  // no handle is copied.
  const std::pair<const NodeRef*, const platform::Handle<platform::Text>*> answers[] = {
      {&toggler, &lable}, {&toggler2, &lable2}, {&toggler3, &lable3}, {&toggler4, &lable4}};
  for (const auto& [answer, text] : answers) (*text)->set_text(answered(*answer) ? " Correct" : " Wrong");
  co_await platform::wait_seconds(5.0);
  correctui->set_active(false);
}

namespace {
const platform::Registration<correct> registration("correct", [](auto& t) {
  t.field("correctui", &correct::correctui);
  t.field("toggler", &correct::toggler);
  t.field("toggler2", &correct::toggler2);
  t.field("toggler3", &correct::toggler3);
  t.field("toggler4", &correct::toggler4);
  t.field("lable", &correct::lable);
  t.field("lable2", &correct::lable2);
  t.field("lable3", &correct::lable3);
  t.field("lable4", &correct::lable4);
  t.handler("correctly", &correct::correctly);
});
}  // namespace
