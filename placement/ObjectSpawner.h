#pragma once
// Creates the scenario models at the placement indicator's pose (its world position and
// rotation when the button is pressed), moves a scene node there, or brings every placed model
// (tag "obstacle") back to it with its scale reset.

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"
#include "platform/core/template.h"

class PlacementIndicator;

class ObjectSpawner : public platform::Behaviour {
 public:
  platform::Handle<platform::Node> objectToSpawn;
  // Slot 1 is also moved as a scene node by Activate4.
  platform::Template objectToInstantiate1, objectToInstantiate2, objectToInstantiate3, objectToInstantiate4,
      objectToInstantiate5;
  platform::Array<platform::Handle<platform::Node>> car;
  platform::Handle<PlacementIndicator> placementIndicator;

  void on_first_frame() override;

  void Activate1();
  void Activate2();
  void Activate3();
  void Activate4();
  void Activate5();
  void Activate6();
  void resetpositionandscale();

 private:
  // An instance of `from` at the indicator's pose, as the new objectToSpawn; nothing without an
  // indicator or a template.
  void spawn(const platform::Template& from);
};
