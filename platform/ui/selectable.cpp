/*
 * Turns pointer events into clicks, toggle flips and slider values. User changes to a toggle or
 * slider go through the same setter code calls, which drops an unchanged value, stores a new one
 * and only then runs the listeners. The slider's fill, handle and self-drawn knob all take their
 * place from one normalized share of the range. Values that describe() binds as fields bypass the
 * setters, so after_fields_set brings the widget into line with them.
 */
#include "platform/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/files/registration.h"
#include "platform/ui/canvas_drawing.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void Selectable::set_target_graphic(Graphic* graphic) { target_graphic_ = Handle<Graphic>(graphic); }

Rect Selectable::screen_rect() const { return ui_layout(node()).screen_rect(); }

void Selectable::describe(TypeBuilder<Selectable>& t) {
  t.field("interactable", &Selectable::interactable_);
  t.field("passThrough", &Selectable::pass_through_);
  t.field("targetGraphic", &Selectable::target_graphic_);
  t.event("onPointerDown", &Selectable::on_pointer_down);
  t.event("onPointerUp", &Selectable::on_pointer_up);
  t.event("onDrag", &Selectable::on_drag);
}

void Button::pointer_released(Vec2, bool over) {
  if (over) on_click.invoke(*this);
}

void Button::describe(TypeBuilder<Button>& t) {
  t.base<Selectable>();
  t.event("onClick", &Button::on_click);
}

void Toggle::set_is_on(bool on) {
  if (on == is_on_) return;
  is_on_ = on;
  on_value_changed.invoke(*this, on);
}

void Toggle::pointer_released(Vec2, bool over) {
  if (over) set_is_on(!is_on_);
}

void Toggle::after_fields_set() {
  // Makes the check mark ask this toggle's shows(), so a flip needs no further call to show or
  // hide it.
  if (Graphic* check = graphic()) check->set_shown_by(this);
}

void Toggle::describe(TypeBuilder<Toggle>& t) {
  t.base<Selectable>();
  t.field("isOn", &Toggle::is_on_);
  t.field("graphic", &Toggle::graphic_);
  t.event("onValueChanged", &Toggle::on_value_changed);
}

float Slider::constrain(float v) const {
  // std::clamp needs its low bound first, so a slider running from 10 down to 0 has its ends
  // ordered here.
  const float lo = std::min(min_value_, max_value_), hi = std::max(min_value_, max_value_);
  v = std::clamp(v, lo, hi);
  return whole_numbers_ ? std::round(v) : v;
}

void Slider::set_value(float value) {
  const float v = constrain(value);
  if (v == value_) return;
  value_ = v;
  // Before the listeners run, so they find the fill and handle already at the new value.
  place_visuals();
  on_value_changed.invoke(*this, v);
}

void Slider::after_fields_set() {
  // Written to the member directly, so loading a scene notifies nobody.
  value_ = constrain(value_);
  place_visuals();
}

void Slider::place_visuals() {
  const float t = normalized_value();
  if (RectTransform* fill = fill_rect()) fill->anchor_max.x = t;
  // Both x anchors coincide, so the handle moves without stretching; the fill moves only its right
  // edge.
  if (RectTransform* handle = handle_rect()) handle->anchor_min.x = handle->anchor_max.x = t;
}

float Slider::normalized_value() const {
  // An empty range would divide by zero. Reversed ends work: 7.5 from 10 to 0 gives -2.5 / -10 =
  // 0.25.
  return max_value_ == min_value_ ? 0.0f : (value_ - min_value_) / (max_value_ - min_value_);
}

void Slider::draw(CanvasDrawing& canvas, const UiLayout& layout) const {
  if (handle_rect()) return;
  const Rect r = layout.screen_rect();
  const float t = normalized_value();
  const Rect track{r.x, r.y + r.height * 0.4f, r.width, r.height * 0.2f};
  canvas.rect(track, rgb8(150, 150, 150));
  canvas.rect({track.x, track.y, track.width * t, track.height}, rgb8(40, 110, 220));
  const Vec2 knob{r.x + r.width * t, r.y + r.height / 2};
  canvas.circle(knob, r.height * 0.45f, rgb8(250, 250, 250));
  // The radius is already in pixels; the thickness is 2 layout units and needs the scale.
  canvas.ring(knob, r.height * 0.45f, rgb8(60, 60, 60), 2.0f * layout.frame.scale.y);
}

void Slider::pointer_dragged(Vec2 position) {
  const Rect r = screen_rect();
  // A slider scaled to zero width keeps its value instead of dividing by zero.
  if (r.width <= 0.0f) return;
  const float t = std::clamp((position.x - r.x) / r.width, 0.0f, 1.0f);
  // With r.x 100 and width 200, a pointer at 150 gives t = 0.25, so 2.5 on a 0 to 10 range, or 3
  // with whole numbers.
  set_value(min_value_ + t * (max_value_ - min_value_));
}

void Slider::describe(TypeBuilder<Slider>& t) {
  t.base<Selectable>();
  t.field("minValue", &Slider::min_value_);
  t.field("maxValue", &Slider::max_value_);
  t.field("wholeNumbers", &Slider::whole_numbers_);
  t.field("value", &Slider::value_);
  t.field("fillRect", &Slider::fill_rect_);
  t.field("handleRect", &Slider::handle_rect_);
  t.event("onValueChanged", &Slider::on_value_changed);
}

namespace {
const Registration<Selectable> selectable("Selectable", &Selectable::describe);
const Registration<Button> button("Button", &Button::describe);
const Registration<Toggle> toggle("Toggle", &Toggle::describe);
const Registration<Slider> slider("Slider", &Slider::describe);
}  // namespace

}  // namespace platform
