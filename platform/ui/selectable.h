#pragma once
// Widgets the pointer works: the common base (pointer down and up events), buttons, toggles and
// sliders. Setting a value from code notifies the listeners only when the value changes.

#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/ui_component.h"

namespace platform {

template <class T>
class TypeBuilder;
class Graphic;
class RectTransform;

class Selectable : public UiComponent {
 public:
  Event<> on_pointer_down;
  Event<> on_pointer_up;
  // Every frame in which the pointer that pressed the widget moves while held (wherever it is
  // now), with its position; not on the frames it goes down or up.
  Event<Vec2> on_drag;

  bool interactable() const { return interactable_; }
  void set_interactable(bool on) { interactable_ = on; }
  // A widget that passes its presses on (a drag area over the picture) works the pointer as any
  // widget does, and its presses reach the world behind it too: the colliders under the pointer
  // and the behaviours that ask the UI system whether it took a touch.
  bool pass_through() const { return pass_through_; }
  void set_pass_through(bool on) { pass_through_ = on; }
  // The graphic that shows the widget (a button's image).
  Graphic* target_graphic() const { return target_graphic_.try_get(); }
  void set_target_graphic(Graphic* graphic);
  Rect screen_rect() const;

  // Pointer handling, in the UI-event step of the frame; a drag is a frame in which the pointer
  // that pressed the widget moved, before on_drag.
  virtual void pointer_pressed(Vec2 /*position*/) {}
  virtual void pointer_dragged(Vec2 /*position*/) {}
  // `over` tells whether the pointer is still over this widget.
  virtual void pointer_released(Vec2 /*position*/, bool /*over*/) {}

  static void describe(TypeBuilder<Selectable>& type);

 protected:
  bool interactable_ = true;
  bool pass_through_ = false;
  Handle<Graphic> target_graphic_;
};

class Button : public Selectable {
 public:
  Event<> on_click;
  void pointer_released(Vec2 position, bool over) override;
  static void describe(TypeBuilder<Button>& type);
};

class Toggle : public Selectable {
 public:
  Event<bool> on_value_changed;

  bool is_on() const { return is_on_; }
  void set_is_on(bool on);
  void set_is_on_without_notify(bool on) { is_on_ = on; }
  // The check mark, shown while on.
  Graphic* graphic() const { return graphic_.try_get(); }

  bool shows(const Graphic& graphic) const override { return &graphic != this->graphic() || is_on_; }
  void pointer_released(Vec2 position, bool over) override;
  void after_fields_set() override;
  static void describe(TypeBuilder<Toggle>& type);

 private:
  bool is_on_ = false;
  Handle<Graphic> graphic_;
};

class Slider : public Selectable {
 public:
  Event<float> on_value_changed;

  float value() const { return value_; }
  // Clamped to [min, max] (and rounded with whole numbers).
  void set_value(float value);
  void set_value_without_notify(float value) { value_ = constrain(value); }
  float min_value() const { return min_value_; }
  float max_value() const { return max_value_; }
  // Where the value sits between min and max, 0 to 1.
  float normalized_value() const;

  // The fill (stretched from the left to the value) and the handle (placed at the value), when
  // the slider has them; without a handle it draws a plain track and knob itself.
  RectTransform* fill_rect() const { return fill_rect_.try_get(); }
  RectTransform* handle_rect() const { return handle_rect_.try_get(); }

  void pointer_pressed(Vec2 position) override { pointer_dragged(position); }
  void pointer_dragged(Vec2 position) override;
  void after_fields_set() override;
  void draw(CanvasDrawing& canvas, const UiLayout& layout) const override;
  static void describe(TypeBuilder<Slider>& type);

 private:
  float constrain(float v) const;
  void place_visuals();

  Handle<RectTransform> fill_rect_;
  Handle<RectTransform> handle_rect_;

  float min_value_ = 0.0f;
  float max_value_ = 1.0f;
  bool whole_numbers_ = false;
  float value_ = 0.0f;
};

}  // namespace platform
