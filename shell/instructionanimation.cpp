/*
 * Shows the instruction animation at once and leaves the change to the scenario's own nodes to a
 * sequence that runs on after instruction has returned.
 */
#include "shell/instructionanimation.h"

#include "platform/files/registration.h"

platform::Sequence instructionanimation::house_sequence() {
  // Until this wait ends the other five nodes keep the state they had, so the animation is shown
  // before the scenario's nodes are switched.
  co_await platform::wait_seconds(5.0);
  animationui->set_active(false);
  waterpipe->set_active(true);
  reset->set_active(false);
  fireextinguisher->set_active(true);
  marker->set_active(true);
  fireback->set_active(true);
}

void instructionanimation::instruction() {
  animationui->set_active(true);
  start_sequence("house", house_sequence());
}

namespace {
const platform::Registration<instructionanimation> registration("instructionanimation", [](auto& t) {
  t.field("waterpipe", &instructionanimation::waterpipe);
  t.field("fireextinguisher", &instructionanimation::fireextinguisher);
  t.field("fireback", &instructionanimation::fireback);
  t.field("animationui", &instructionanimation::animationui);
  t.field("reset", &instructionanimation::reset);
  t.field("marker", &instructionanimation::marker);
  t.handler("instruction", &instructionanimation::instruction);
});
}  // namespace
