#pragma once
// Timed answer feedback: each press shows the feedback panel with " Correct" or " Wrong" for each
// of four answers (its toggle on or off at the press) and hides the panel five seconds later.
// Presses do not cancel each other: each hides the panel five seconds after itself.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"
#include "platform/ui/graphic.h"

class correct : public platform::Behaviour {
 public:
  using NodeRef = platform::Handle<platform::Node>;

  NodeRef correctui;
  // Each carries the toggle of one answer.
  NodeRef toggler, toggler2, toggler3, toggler4;
  platform::Handle<platform::Text> lable, lable2, lable3, lable4;

  void correctly();

 private:
  platform::Sequence feedback();
};
