#pragma once
// One text-mesh text, translated once when its scene opens: the TextMeshText on its own node shows
// the translation of `key`. It follows a language change at the next load of its scene.

#include <string>

#include "platform/core/behaviour.h"

class MeshTextTranslator : public platform::Behaviour {
 public:
  std::string key = "Back";

  void on_first_frame() override;
};
