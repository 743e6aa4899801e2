#pragma once
// Pointer events for the UI, in step 4 of the frame: the primary pointer presses, drags and
// releases widgets; typed text goes to the focused input field, in the order it came with the
// pointer's press or release. A press that lands on no UI element goes on to the colliders (the
// physics world), and behaviours that read touches ask `took` whether a touch is the UI's. The UI
// system is the one keeper of the focus: a release on an input field gives it the focus, Return,
// Escape or a press elsewhere ends its edit.

#include <set>
#include <span>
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
  // Whether the UI took this frame's touch, from the frame it began until the frame it ends: the
  // press of the primary pointer landed on a UI element (or closed an open list), or another
  // finger landed on one. A touch the UI took is not the world's: tap-to-place and the like leave
  // it alone. A press on a widget that passes its presses on is not taken.
  bool took(const Touch& touch) const;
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
  void type(std::span<const TextEdit> edits);
  void type_into(InputField& field, std::span<const TextEdit> edits);
  // Whether a finger other than the pointer lands on the UI there.
  bool lands_on_ui(Vec2 position) const;
  void keep_taken(bool pointer_taken);
  Dropdown* open_dropdown() const;

  App& app_;
  Handle<Selectable> pressed_;
  int pressed_item_ = -1;
  Handle<InputField> focused_;
  // The fingers whose touches the UI took.
  std::set<int> taken_;
};

}  // namespace platform
