#pragma once
// The layout mode (portrait or landscape, stored under "Landscap": 1 portrait, 0 landscape):
// applied on the scene's first frame, switched at run time from a pair of switches or a pair of
// dropdowns (index 0 landscape, 1 portrait), with the mirroring that keeps the pair equal. Its
// editor flag `deletAll` wipes the whole preference store at start instead.
//
// With no stored mode, the copy shown is the one that matches the screen as it is turned, and
// nothing is turned or stored for it: on the first frame (a scene that turned the screen, as
// newscene turns it to landscape, must not leave the next scene's portrait copy on a landscape
// screen), and again whenever the screen turns later in the scene (LayoutCopies), so that a
// portrait copy is never squeezed onto a landscape screen. The dropdowns and switches stay as
// they are.
//
// Every scene with two copies holds one; only the menu's settings page has the switches and the
// dropdowns. A scene without the dropdowns leaves them unset, and its first frame applies the
// roots and the orientation alone.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "shell/layout_copies.h"

class orient_toggle : public platform::Behaviour {
 public:
  platform::Handle<platform::Toggle> landscape, potrait;
  platform::Handle<platform::Text> landscapetext, potraittext;
  platform::Handle<platform::Node> potrait_orien, landscape_orien;
  bool deletAll = false;
  platform::Handle<platform::Dropdown> Landscap, Portrait;

  void ViewPotrait();
  void ViewLandscape();
  void OnSwitch(bool);
  void OnSwitch2(bool);
  void change();
  void change2();
  void ChangeLayOutForLandscap();
  void ChangeLayoutPortrait();

  void on_first_frame() override;
  void on_update() override;

 private:
  void apply_stored_mode();
  LayoutCopies copies_;
};
