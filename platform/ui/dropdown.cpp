/*
 * Keeps a selected index within a list of options, mirrors that option's text into a caption, and
 * places, draws and hit-tests the open list. A release over the widget toggles expanded_; while it
 * is set, draw() paints the options and item_at() finds the one under a point. Both take their
 * rectangles from item_rect(), so what is seen and what is hit agree.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/ui/canvas_drawing.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {

int Dropdown::clamp(int index) const { return option_count() == 0 ? 0 : std::clamp(index, 0, option_count() - 1); }

// With three options, 7 becomes 2, and nothing happens if 2 is already selected. Index and caption
// change before the event runs, so listeners find both up to date.
void Dropdown::set_value(int index) {
  const int v = clamp(index);
  if (v == value_) return;
  value_ = v;
  refresh_shown_value();
  on_value_changed.invoke(*this, v);
}

// The index returns to 0 without on_value_changed running.
void Dropdown::clear_options() {
  options_.clear();
  value_ = 0;
  refresh_shown_value();
}

void Dropdown::add_options(const std::vector<std::string>& options) {
  for (const auto& o : options) options_.push_back(o);
  refresh_shown_value();
}

void Dropdown::set_option_text(int index, std::string text) { options_[index] = std::move(text); }

void Dropdown::refresh_shown_value() {
  if (Text* caption = caption_text()) caption->set_text(option_count() > 0 ? options_[value_] : std::string());
}

void Dropdown::set_caption(std::string text) { caption_text_->set_text(std::move(text)); }

Rect Dropdown::item_rect(int index) const {
  const Rect r = screen_rect();
  const float list = r.height * static_cast<float>(option_count());
  // Below is preferred, even when neither side has room. A widget 40 high at y 100 with three
  // options needs 120: 100 - 120 is negative, so on a tall screen the list goes above, its top at
  // 260, option 0 at y 220 and option 2 at y 140, touching the widget.
  const bool below = r.y - list >= 0.0f || r.y + r.height + list > app().screen().size().y;
  const float top = below ? r.y : r.y + r.height + list;
  return {r.x, top - r.height * static_cast<float>(index + 1), r.width, r.height};
}

int Dropdown::item_at(Vec2 point) const {
  if (!expanded_) return -1;
  for (int i = 0; i < option_count(); ++i)
    if (item_rect(i).contains(point)) return i;
  return -1;
}

void Dropdown::pointer_released(Vec2, bool over) {
  if (!over) return;
  if (expanded_)
    hide();
  else
    show();
}

void Dropdown::draw(CanvasDrawing& canvas, const UiLayout& layout) const {
  const Rect r = layout.screen_rect();
  const float s = r.height * 0.22f;
  const Vec2 tip{r.x + r.width - r.height * 0.5f, r.y + r.height * 0.5f - s * 0.5f};
  canvas.triangle({tip.x - s, tip.y + s}, {tip.x + s, tip.y + s}, tip, rgb8(60, 60, 60));
  if (!expanded_) return;
  CanvasDrawing& list = canvas.over();
  for (int i = 0; i < option_count(); ++i) {
    const Rect item = item_rect(i);
    list.rect(item, i == value_ ? rgb8(210, 225, 250) : rgb8(255, 255, 255));
    list.outline(item, rgb8(180, 180, 180), layout.frame.scale.y);
    const Rect inner{item.x + item.height * 0.3f, item.y, item.width - item.height * 0.6f, item.height};
    list.text(inner, options_[i], {item.height * 0.45f, {0.1f, 0.1f, 0.1f, 1.0f}, TextAnchor::middle_left, false});
  }
}

void Dropdown::after_fields_set() {
  // The loaded index may lie outside the loaded options, so it is clamped before the refresh,
  // which indexes options_ with it.
  value_ = clamp(value_);
  refresh_shown_value();
}

void Dropdown::describe(TypeBuilder<Dropdown>& t) {
  t.base<Selectable>();
  t.field("options", &Dropdown::options_);
  t.field("value", &Dropdown::value_);
  t.field("captionText", &Dropdown::caption_text_);
  t.event("onValueChanged", &Dropdown::on_value_changed);
}

namespace {
const Registration<Dropdown> dropdown("Dropdown", &Dropdown::describe);
const Registration<TextMeshDropdown> text_mesh("TextMeshDropdown", [](auto& t) { t.template base<Dropdown>(); });
}  // namespace

}  // namespace platform
