#pragma once
// The house scenario's instruction: its animation, then five seconds later the water pipe, the
// extinguisher, the marker and the fire's back in its place, and the reset button hidden.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class instructionanimation : public platform::Behaviour {
 public:
  using NodeRef = platform::Handle<platform::Node>;

  NodeRef waterpipe, fireextinguisher, fireback, animationui, reset, marker;

  void instruction();

 private:
  platform::Sequence house_sequence();
};
