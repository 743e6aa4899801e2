/*
 * Edits a line of UTF-8 text by whole code points, shows it and reports changes. Typed edits go
 * through type() into set_text(), which applies the limit, updates the text widget and notifies.
 * The focus itself lives in the UI system: focused() compares that system's current field with
 * this one, and typing, the caret and the placeholder all depend on the answer.
 */
#include "platform/ui/input_field.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/ui/canvas_drawing.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace platform {

namespace {
// In UTF-8 the bytes after a character's first have 10 as their top bits: 0xA9 masks to 0x80 and
// matches, the lead byte 0xC3 masks to 0xC0 and does not.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t utf8_length(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if (!continuation(c)) ++n;
  return n;
}

std::size_t utf8_prefix_bytes(const std::string& text, std::size_t count) {
  std::size_t seen = 0;
  // The result is where code point number `count` (from 0) starts, so no character is split. For
  // C3 A9 61 and a count of 1, byte 0 is counted, byte 1 skipped, and byte 2 returned. A shorter
  // text gives its full size.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!continuation(static_cast<unsigned char>(text[i])) && seen++ == count) return i;
  return text.size();
}

std::string InputField::limited(std::string text) const {
  // A limit of zero or less means no limit.
  if (character_limit_ > 0) text.resize(utf8_prefix_bytes(text, static_cast<std::size_t>(character_limit_)));
  return text;
}

void InputField::set_text(std::string text) {
  // The cut comes before the comparison, so typing into a full field yields the same text and no
  // event.
  text = limited(std::move(text));
  if (text == text_) return;
  text_ = std::move(text);
  show_text();
  on_value_changed.invoke(*this, text_);
}

void InputField::set_text_without_notify(std::string text) {
  text_ = limited(std::move(text));
  show_text();
}

void InputField::show_text() {
  if (Text* shown = text_component()) shown->set_text(text_);
}

bool InputField::focused() const { return attached() && app().ui().focused() == this; }

void InputField::focus() { app().ui().focus(*this); }

void InputField::end_edit() {
  // Without this check, a field that is not focused would end another field's edit.
  if (focused()) app().ui().end_edit();
}

void InputField::type(std::span<const TextEdit> edits) {
  if (!focused() || !interactable_) return;
  // The edits are applied to a copy, so a batch notifies at most once, with its final text.
  std::string next = text_;
  for (const TextEdit& edit : edits) {
    if (!edit.key) {
      // The limit applies at each edit, not at the end: at a limit of 3, "abc" with "d" and then a
      // backspace typed gives "ab".
      next = limited(next + edit.text);
    } else if (edit.key == EditKey::backspace && !next.empty()) {
      // Steps back from the last byte to the character's first, so that a backspace removes all
      // its bytes.
      std::size_t cut = next.size() - 1;
      while (cut > 0 && continuation(static_cast<unsigned char>(next[cut]))) --cut;
      next.erase(cut);
    }
  }
  set_text(std::move(next));
}

void InputField::pointer_released(Vec2, bool over) {
  if (over) focus();
}

void InputField::after_fields_set() {
  show_text();
  if (Text* shown_while_empty = placeholder()) shown_while_empty->set_shown_by(this);
}

bool InputField::shows(const Graphic& graphic) const {
  return &graphic != placeholder() || (text_.empty() && !focused());
}

void InputField::draw(CanvasDrawing& canvas, const UiLayout& layout) const {
  const Rect r = layout.screen_rect();
  const float pad = r.height * 0.15f;
  const Rect inner{r.x + pad, r.y, r.width - 2 * pad, r.height};
  const float size = r.height * 0.5f;
  const Text* shown = text_component();
  if (!shown) canvas.text(inner, text_, {size, {0.1f, 0.1f, 0.1f, 1.0f}, TextAnchor::middle_left, false});
  if (!focused()) return;
  float x = 0.0f;
  if (shown) {
    // The text widget may have a rectangle and scale of its own, so the caret is measured in that
    // widget's layout, from its left edge.
    const UiLayout at = ui_layout(shown->node());
    x = at.screen_rect().x + canvas.text_width(shown->text(), shown->font_size() * at.frame.scale.y);
  } else {
    x = inner.x + canvas.text_width(text_, size);
  }
  const float unit = layout.frame.scale.y;
  canvas.rect({x + 2.0f * unit, r.y + r.height * 0.2f, 3.0f * unit, r.height * 0.6f}, rgb8(20, 20, 20));
}

void InputField::describe(TypeBuilder<InputField>& t) {
  t.base<Selectable>();
  t.field("text", &InputField::text_);
  t.field("characterLimit", &InputField::character_limit_);
  t.field("placeholder", &InputField::placeholder_);
  t.field("textComponent", &InputField::text_component_);
  t.event("onValueChanged", &InputField::on_value_changed);
  t.event("onEndEdit", &InputField::on_end_edit);
}

namespace {
const Registration<InputField> input_field("InputField", &InputField::describe);
const Registration<TextMeshInputField> text_mesh("TextMeshInputField",
                                                 [](auto& t) { t.template base<InputField>(); });
}  // namespace

}  // namespace platform
