#pragma once
// Twin checkboxes of the two layout copies: the same checkbox in each copy carries the same node
// name. A press on one gives its twin the pressed box's state (copied, never flipped, so that the
// twin's own change notification, if it is bound back, finds the pair equal and ends there), and
// keeps `activeToggel`, the record of the names that are checked: one entry for each checked name.

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/ui/selectable.h"

class checkbox : public platform::Behaviour {
 public:
  using Toggles = platform::Array<platform::Handle<platform::Toggle>>;

  Toggles landscapecheckboxlist;
  Toggles potraitcheckboxlist;
  Toggles activeToggel;

  // The pressed checkbox of the portrait copy; its twin is in the landscape list.
  void Checkbox_click_potrait(platform::Handle<platform::Toggle> pressed);
  // The pressed checkbox of the landscape copy; its twin is in the portrait list.
  void Checkbox_click_Landscape(platform::Handle<platform::Toggle> pressed);
  // The first checkbox of the portrait list on, or off.
  void OnSwitch(bool);
  void OnSwitch2(bool);

 private:
  void mirror(platform::Toggle& pressed, Toggles& twins);
};
