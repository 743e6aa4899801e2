#pragma once
// The placement instruction of a scenario canvas: its animation first, the controls five seconds
// later; replayable (the cast-mode screens replay it when they return to the canvas).

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"
#include "platform/core/template.h"

class animation_ui : public platform::Behaviour {
 public:
  using NodeRef = platform::Handle<platform::Node>;

  NodeRef phoneanimation, placebutton;
  // Not used by the behaviour.
  platform::Template objectToSpawn;
  NodeRef animationui, reset, instruction, resetobject;

  // Hides the controls and the instruction, shows the animation and starts the wait again; the
  // instruction stays hidden afterwards.
  void againanim();
  // Destroys every active node tagged "up", then every one tagged "obstacle".
  void destroy();

  void on_first_frame() override;

 private:
  // Five seconds, then the animation gives way to the controls.
  platform::Sequence instruction_sequence();
};
