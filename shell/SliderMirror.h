#pragma once
// A pair of sliders, one in each layout copy, kept equal as the copies' dropdowns are: each
// copy's slider runs its own copy's handler on a change, which gives the other slider the same
// value. The other slider's notification runs the other handler, which finds the pair equal and
// ends the exchange (a slider notifies only when its value changes). Whatever the slider moves
// listens to one of the two only: a change of either then moves it once.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/ui/selectable.h"

class SliderMirror : public platform::Behaviour {
 public:
  platform::Handle<platform::Slider> Landscap, Portrait;

  // The landscape slider changed: the portrait one takes its value.
  void ChangeLayOutForLandscap();
  // The portrait slider changed: the landscape one takes its value.
  void ChangeLayoutPortrait();
};
