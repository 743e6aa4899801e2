#pragma once
// A dropdown: a list of options, the selected index (always clamped to the options), a caption
// showing the selected option (from the scene file's value on), and a list that opens under (or,
// without room, over) the widget when it is pressed. The text-mesh dropdown shares this
// implementation.

#include <string>
#include <vector>

#include "platform/core/array.h"
#include "platform/ui/selectable.h"

namespace platform {

class Text;

class Dropdown : public Selectable {
 public:
  Event<int> on_value_changed;

  int value() const { return value_; }
  // Clamped to the options; notifies only when the clamped index differs from the current one.
  void set_value(int index);
  void set_value_without_notify(int index) { value_ = clamp(index); }

  const std::vector<std::string>& options() const { return options_.items(); }
  int option_count() const { return options_.size(); }
  // Empties the list; the index goes back to 0 and the caption is refreshed.
  void clear_options();
  void add_options(const std::vector<std::string>& options);
  // Changes the text of one existing option; IndexOutOfRange when there is no such option.
  void set_option_text(int index, std::string text);

  Text* caption_text() const { return caption_text_.try_get(); }
  // Shows the selected option's text in the caption.
  void refresh_shown_value();
  // Sets the caption's text directly.
  void set_caption(std::string text);

  bool expanded() const { return expanded_; }
  void show() { expanded_ = option_count() > 0; }
  void hide() { expanded_ = false; }
  // The rectangle of option `index` in the open list, on the screen.
  Rect item_rect(int index) const;
  // The option under a screen point in the open list, or -1.
  int item_at(Vec2 point) const;

  void pointer_released(Vec2 position, bool over) override;
  void after_fields_set() override;
  // An arrow at its right end and, while expanded, the list over the rest of the canvas.
  void draw(CanvasDrawing& canvas, const UiLayout& layout) const override;
  static void describe(TypeBuilder<Dropdown>& type);

 private:
  int clamp(int index) const;

  Array<std::string> options_;
  int value_ = 0;
  Handle<Text> caption_text_;
  bool expanded_ = false;
};

// The text-mesh package's dropdown: the same widget under its own type.
class TextMeshDropdown : public Dropdown {};

}  // namespace platform
