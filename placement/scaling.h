#pragma once
// Pinch on a fixed node: two fingers closing widen curSelected in x and z and lower it, spreading
// them narrows and raises it, by the frame's duration times the pinch times 0.02.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class scaling : public platform::Behaviour {
 public:
  platform::Handle<platform::Node> curSelected;

  void on_update() override;
};
