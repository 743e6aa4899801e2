#pragma once
// One text, translated once when its scene opens: the text widget on its own node shows the
// translation of `key`. It follows a language change at the next load of its scene.

#include <string>

#include "platform/core/behaviour.h"

class TextTranslator : public platform::Behaviour {
 public:
  std::string key;

  void on_first_frame() override;
};
