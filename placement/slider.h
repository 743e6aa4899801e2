#pragma once
// Slider height: once the slider's value changes, the node sits on its parent's vertical axis at
// the value times xLimit (which, despite its name, scales the height).

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/ui/selectable.h"

class slider : public platform::Behaviour {
 public:
  platform::Handle<platform::Slider> myslider;
  // Local height per unit of the slider's value.
  float xLimit = 10.0f;

  void on_first_frame() override;
  // The node's local position becomes (0, value * xLimit, 0).
  void MoveMe();
};
