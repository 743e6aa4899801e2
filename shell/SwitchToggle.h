#pragma once
// Animates the on/off switch it sits on: on its toggle's change the handle slides from its
// authored (off) position through the centre to the mirror position, and the background and
// handle tween from their authored colours to the active ones (and back when switched off).

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

class SwitchToggle : public platform::Behaviour {
 public:
  platform::Handle<platform::RectTransform> uiHandleRectTransform;
  platform::Color backgroundActiveColor{1.0f, 1.0f, 1.0f, 1.0f}, handleActiveColor{1.0f, 1.0f, 1.0f, 1.0f};
  // Found when created: the background on the handle's parent, the handle's own image, and
  // their authored colours.
  platform::Handle<platform::Image> backgroundImage, handleImage;
  platform::Color backgroundDefaultColor, handleDefaultColor;
  // The toggle on its own node.
  platform::Handle<platform::Toggle> toggle;
  // The handle's authored anchored position: off. On is its negation.
  platform::Vec2 handlePosition{0.0f};

  void OnSwitch(bool on);

  // Listens to the toggle for as long as this behaviour lives.
  void on_created() override;
};
