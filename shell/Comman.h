#pragma once
// A pair of text-mesh dropdowns, one in each layout copy, kept equal by the mirroring handlers:
// each copies its own index (1 for anything but 0) to the other.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/ui/dropdown.h"

class Comman : public platform::Behaviour {
 public:
  platform::Handle<platform::TextMeshDropdown> Landscap, Portrait;

  void ChangeLayOutForLandscap();
  void ChangeLayoutPortrait();
};
