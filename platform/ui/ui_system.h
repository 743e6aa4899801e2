#pragma once
// Pointer events for the UI, in step 4 of the frame: the primary pointer presses, drags and
// releases widgets; typed text goes to the focused input field.

#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/raycaster.h"

namespace platform {

class App;
class Dropdown;
class InputField;
class Selectable;

class UiSystem {
 public:
  explicit UiSystem(App& app) : app_(app) {}

  void update();

  // Every UI element under a screen point, over the active canvas layers that have a raycaster,
  // front to back: the drawing order of `canvas_layers` reversed.
  std::vector<UiHit> raycast(Vec2 point) const;
  // Whether the primary pointer is over a UI element now.
  bool pointer_over_ui() const;
  // The widget a UI element belongs to: the first interactable selectable on it or above it.
  static Selectable* selectable_of(const Node& node);

  InputField* focused() const { return focused_.try_get(); }
  Selectable* pressed() const { return pressed_.try_get(); }

 private:
  void press(Vec2 position);
  void release(Vec2 position);
  Dropdown* open_dropdown() const;

  App& app_;
  Handle<Selectable> pressed_;
  int pressed_item_ = -1;
  Handle<InputField> focused_;
};

}  // namespace platform
