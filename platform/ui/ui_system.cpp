#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/app.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"

namespace platform {

namespace {

// Hit order: the drawing order reversed, layers with a raycaster only.
template <class F>
void for_each_canvas(App& app, F&& f) {
  const auto layers = canvas_layers(app);
  for (auto at = layers.rbegin(); at != layers.rend(); ++at)
    if ((*at)->node().get_component<UiRaycaster>()) f((*at)->node());
}

// Depth-first search for the first expanded dropdown in an active subtree. Children that start
// their own layer are skipped, because for_each_canvas visits layers separately.
void find_open(const Node& node, Dropdown*& found) {
  if (found || !node.active_in_hierarchy()) return;
  if (auto* d = node.get_component<Dropdown>(); d && d->expanded()) found = d;
  for (const auto& child : node.children())
    if (!starts_layer(*child)) find_open(*child, found);
}

}  // namespace

std::vector<UiHit> UiSystem::raycast(Vec2 point) const {
  std::vector<UiHit> hits;
  for_each_canvas(app_, [&](const Node& canvas) {
    auto more = canvas.get_component<UiRaycaster>()->raycast(point);
    hits.insert(hits.end(), more.begin(), more.end());
  });
  return hits;
}

bool UiSystem::pointer_over_ui() const { return !raycast(app_.input().pointer_position()).empty(); }

Selectable* UiSystem::selectable_of(const Node& node) {
  for (const Node* n = &node; n; n = n->parent()) {
    // A selectable that is not interactable does not block the search: an interactable one further
    // up still gets the press. The canvas node itself is checked before the walk stops there.
    if (auto* s = n->get_component<Selectable>(); s && s->interactable()) return s;
    if (n->get_component<Canvas>()) break;
  }
  return nullptr;
}

Dropdown* UiSystem::open_dropdown() const {
  Dropdown* found = nullptr;
  for_each_canvas(app_, [&](const Node& canvas) { find_open(canvas, found); });
  return found;
}

void UiSystem::update() {
  Input& input = app_.input();
  const Vec2 at = input.pointer_position();
  // Typing and the pointer reach the UI in the order they happened: what was typed before the
  // pointer went down or up in this frame goes to the field focused until then, what came after
  // goes to the field focused after it (none once a press elsewhere ended the edit).
  const std::span<const TextEdit> edits(input.text_edits());
  const std::size_t before = std::min(input.edits_before_pointer(), edits.size());
  type(edits.first(before));
  bool pointer_taken = taken_.contains(0);
  // What no UI element takes goes on to the colliders.
  if (input.pointer_down()) {
    pointer_taken = press(at);
    if (!pointer_taken) app_.physics().pointer_pressed(at);
  }
  if (Selectable* s = pressed(); s && input.pointer_moved() && pressed_item_ < 0)
    app_.guarded(s, "pointer drag", [&] {
      s->pointer_dragged(at);
      s->on_drag.invoke(*s, at);
    });
  if (input.pointer_up()) {
    release(at);
    app_.physics().pointer_released();
  }
  type(edits.subspan(before));
  keep_taken(pointer_taken);
}

void UiSystem::keep_taken(bool pointer_taken) {
  // Only the primary pointer works the widgets; another finger is the UI's when it lands on a UI
  // element that takes presses for itself.
  std::set<int> taken;
  for (const Touch& t : app_.input().touches()) {
    bool is_taken = taken_.contains(t.finger);
    if (t.finger == 0)
      is_taken = pointer_taken;
    else if (t.phase == TouchPhase::began)
      is_taken = lands_on_ui(t.position);
    if (is_taken) taken.insert(t.finger);
  }
  taken_ = std::move(taken);
}

bool UiSystem::lands_on_ui(Vec2 position) const {
  const auto hits = raycast(position);
  if (hits.empty()) return false;
  const Selectable* target = selectable_of(*hits.front().node);
  return !target || !target->pass_through();
}

bool UiSystem::took(const Touch& touch) const { return taken_.contains(touch.finger); }

void UiSystem::type(std::span<const TextEdit> edits) {
  if (edits.empty()) return;
  if (InputField* field = focused()) type_into(*field, edits);
}

void UiSystem::type_into(InputField& field, std::span<const TextEdit> edits) {
  // What comes after Return or Escape in the same frame has no field to go to, as on a phone
  // whose keyboard closed.
  const auto end = std::find_if(edits.begin(), edits.end(), [](const TextEdit& e) { return e.ends_edit(); });
  if (end != edits.begin())
    app_.guarded(&field, "typing", [&] { field.type(std::span(edits.begin(), end)); });
  if (end != edits.end() && focused() == &field) end_edit();
}

void UiSystem::focus(InputField& field) {
  if (focused() == &field) return;
  end_edit();
  focused_ = Handle<InputField>(field);
}

void UiSystem::end_edit() {
  InputField* field = focused();
  if (!field) return;
  // The focus is cleared before the listener runs, so a listener that calls end_edit or focus does
  // not end this edit a second time.
  focused_.reset();
  app_.guarded(field, "end edit", [&] { field->on_end_edit.invoke(*field, field->text()); });
}

bool UiSystem::press(Vec2 position) {
  pressed_.reset();
  pressed_item_ = -1;
  const auto hits = raycast(position);
  Selectable* target = nullptr;
  Dropdown* open = open_dropdown();
  if (open) {
    if (!hits.empty() && hits.front().node == &open->node() && hits.front().item >= 0) {
      pressed_ = Handle<Selectable>(open);
      pressed_item_ = hits.front().item;
    } else {
      open->hide();  // a press outside an open list only closes it
    }
  } else if (!hits.empty()) {
    target = selectable_of(*hits.front().node);
  }
  if (InputField* field = focused(); field && field != target) end_edit();
  // A widget that passes its presses on takes the press and leaves it to the world as well.
  const bool taken = open || (!hits.empty() && !(target && target->pass_through()));
  if (!target) return taken;
  pressed_ = Handle<Selectable>(target);
  app_.guarded(target, "pointer down", [&] {
    target->pointer_pressed(position);
    target->on_pointer_down.invoke(*target);
  });
  return taken;
}

void UiSystem::release(Vec2 position) {
  Selectable* target = pressed();
  const int item = pressed_item_;
  // The press is forgotten before any handler runs, so handlers see no pressed widget.
  pressed_.reset();
  pressed_item_ = -1;
  if (!target) return;
  const auto hits = raycast(position);
  if (item >= 0) {
    auto* dropdown = static_cast<Dropdown*>(target);
    // Tested against hits taken before hide() closes the list. Pressing option 2 and releasing on
    // option 3 closes the list without choosing.
    const bool over = !hits.empty() && hits.front().item == item && hits.front().node == &dropdown->node();
    dropdown->hide();
    if (over) app_.guarded(dropdown, "choose option", [&] { dropdown->set_value(item); });
    return;
  }
  const bool over = !hits.empty() && selectable_of(*hits.front().node) == target;
  app_.guarded(target, "pointer up", [&] {
    // onPointerUp comes before the widget's own reaction, so a button's onPointerUp listeners run
    // ahead of onClick. It fires even when the pointer has left the widget.
    target->on_pointer_up.invoke(*target);
    target->pointer_released(position, over);
  });
}

}  // namespace platform
