#include "platform/ui/input_field.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace platform {

namespace {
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
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!continuation(static_cast<unsigned char>(text[i])) && seen++ == count) return i;
  return text.size();
}

std::string InputField::limited(std::string text) const {
  if (character_limit_ > 0) text.resize(utf8_prefix_bytes(text, static_cast<std::size_t>(character_limit_)));
  return text;
}

void InputField::set_text(std::string text) {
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
  if (focused()) app().ui().end_edit();
}

void InputField::type(std::span<const TextEdit> edits) {
  if (!focused() || !interactable_) return;
  std::string next = text_;
  for (const TextEdit& edit : edits) {
    if (!edit.key) {
      next = limited(next + edit.text);
    } else if (edit.key == EditKey::backspace && !next.empty()) {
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
