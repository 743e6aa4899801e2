#pragma once
// A switch made of two buttons, one shown at a time: the microphone's off button (button1) and
// its on button (button2).

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

namespace platform {
class Button;
}  // namespace platform

class ToggleButton : public platform::Behaviour {
 public:
  platform::Handle<platform::Button> button1;
  platform::Handle<platform::Button> button2;
  bool tapped = false;

  void on_first_frame() override;

  // Shows button1 when `enable` is true, button2 when it is false, and hides the other.
  void Toggle(bool enable);
  // Flips `tapped` and shows the button it stands for.
  void Tap();
};
