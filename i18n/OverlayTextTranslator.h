#pragma once
// The label of a placed object, translated once when its scene opens: the `PlacementObject` on its
// own node shows the translation of `key` as its overlay text (`OverlayDisplayText`, and its 3D
// text, hidden until the object is moved). It follows a language change at the next load of its
// scene, as `TextTranslator` does.

#include <string>

#include "platform/core/behaviour.h"

class OverlayTextTranslator : public platform::Behaviour {
 public:
  std::string key;

  void on_first_frame() override;
};
