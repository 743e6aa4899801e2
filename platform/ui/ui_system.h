#pragma once
// Pointer events for the UI, in step 4 of the frame: the primary pointer presses, drags and
// releases widgets; typed text goes to the focused input field. A press that lands on no UI
// element goes on to the colliders (the physics world). The UI system is the one keeper
// of the focus: a release on an input field gives it the focus, Return, Escape or a press
// elsewhere ends its edit.

#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/services/input.h"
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
  // The field takes the focus; the one that had it ends its edit.
  void focus(InputField& field);
  // The focused field, if any, loses the focus and its on_end_edit runs.
  void end_edit();
  Selectable* pressed() const { return pressed_.try_get(); }

 private:
  // Whether the press landed on the UI (a UI element, or outside an open list, which it closes).
  bool press(Vec2 position);
  void release(Vec2 position);
  void type_into(InputField& field, const std::vector<TextEdit>& edits);
  Dropdown* open_dropdown() const;

  App& app_;
  Handle<Selectable> pressed_;
  int pressed_item_ = -1;
  Handle<InputField> focused_;
};

}  // namespace platform
