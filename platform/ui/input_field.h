#pragma once
// An input field: a line of text the user types into once it has the focus (a press on it). The
// text-mesh input field shares this implementation.

#include <span>
#include <string>

#include "platform/services/input.h"
#include "platform/ui/selectable.h"

namespace platform {

class Text;

class InputField : public Selectable {
 public:
  Event<std::string> on_value_changed;
  // The focus left the field (Return, Escape, a press elsewhere).
  Event<std::string> on_end_edit;

  const std::string& text() const { return text_; }
  // Notifies only when the text changes. Longer texts are cut at the character limit.
  void set_text(std::string text);
  void set_text_without_notify(std::string text);
  int character_limit() const { return character_limit_; }
  // The text shown while the field is empty and not focused.
  Text* placeholder() const { return placeholder_.try_get(); }
  // The text widget that shows the field's text, when it has one (else the field draws it).
  Text* text_component() const { return text_component_.try_get(); }

  // The UI system keeps the focus, for one field at a time; these ask it and tell it.
  bool focused() const;
  void focus();
  // When the field has the focus: it loses it and on_end_edit runs.
  void end_edit();
  // Typing while focused, in order: text (UTF-8) and backspaces (each removes a character).
  void type(std::span<const TextEdit> edits);

  void pointer_released(Vec2 position, bool over) override;
  void after_fields_set() override;
  bool shows(const Graphic& graphic) const override;
  // Its text when it has no text widget, and the caret while focused.
  void draw(CanvasDrawing& canvas, const UiLayout& layout) const override;
  static void describe(TypeBuilder<InputField>& type);

 private:
  std::string limited(std::string text) const;
  void show_text();

  Handle<Text> text_component_;
  std::string text_;
  int character_limit_ = 0;
  Handle<Text> placeholder_;
};

// The text-mesh package's input field: the same widget under its own type.
class TextMeshInputField : public InputField {};

// Number of code points in a UTF-8 string, and the byte length of its first `count` code points.
std::size_t utf8_length(const std::string& text);
std::size_t utf8_prefix_bytes(const std::string& text, std::size_t count);

}  // namespace platform
