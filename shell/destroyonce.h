#pragma once
// An animated icon that gives way to the place button: the button is hidden from the scene's
// first frame until five seconds after the first `activate`, when the icon goes and every node
// tagged "of" is destroyed.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"
#include "platform/core/template.h"

class destroyonce : public platform::Behaviour {
 public:
  platform::Handle<platform::Node> animatedIcon, placebutton;
  // Not used by the behaviour.
  platform::Template objectToSpawn;

  void activate();

  void on_first_frame() override;

 private:
  platform::Sequence icon_sequence();
};
