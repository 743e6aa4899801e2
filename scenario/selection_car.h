#pragma once
// Switches the crash car between its four variants: undamaged, crashed at the front, at the side
// or on the roof. A find operation fills the four fields from their tags; a variant operation then
// shows the chosen variant at a local scale of 0.3 and hides the three others at 0 (a hidden
// variant keeps its active flag, so that its tag still finds it). Variants not found are skipped.
// Nothing is stored: the choice lasts as long as the scene.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class selection_car : public platform::Behaviour {
 public:
  platform::Handle<platform::Node> defaultcar, frontcarcrash, sidecarcrash, topcarcrash;

  // Both find the nodes tagged "frontcarcrash", "defaultcar", "sidecarcrash" and "topcarcrash"
  // (the second is the portrait layout's entry point).
  void clickbutton();
  void potrait_clickbutton();

  void Frontcarcrash();
  void Sidecarcrash();
  void Topcarcrash();
  void Defaultcar();

 private:
  // Writes all four scales, in the order frontcarcrash, defaultcar, sidecarcrash, topcarcrash.
  void show(const platform::Handle<platform::Node>& chosen);
};
