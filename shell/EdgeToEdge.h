#pragma once
// A background drawn edge to edge, as a phone's status bar background is: the node fills its
// parent, and each side of the parent that lies on the safe area's edge reaches on to the screen's
// edge, so that the strips outside the safe area (a notch, rounded corners) take its colour while
// the parent and everything else it holds stay fitted to the safe area. It sets its own anchors
// once created, when enabled and every frame after the updates (when the layout copies have refit
// to a new safe area, a turned or resized screen), so what is drawn and hit that frame is right.
// With `colourFrom` set it also takes that image's colour every frame: the background of a panel
// whose colour others set (the menu's header and tab bar, which the design mode recolours and the
// profile tab makes clear).

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

class EdgeToEdge : public platform::Behaviour {
 public:
  platform::Handle<platform::RectTransform> _rectTransform;
  platform::Handle<platform::Image> colourFrom;

  // Lays the node out for the screen and safe area of this moment.
  void Reach();

  void on_created() override;
  void on_enable() override;
  void on_after_update() override;
};
