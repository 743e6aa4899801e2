#pragma once
// The audience's colour picker: a main button that opens and closes a column of colour buttons,
// built from ButtonColors when the behaviour is created (the sample button is the first, copies
// of it stand 85 layout units apart above it). Choosing a colour shows it on the main button,
// closes the column and raises OnColorChange.

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/notification.h"

namespace platform {
class Button;
}  // namespace platform

class ColorButtonController : public platform::Behaviour {
 public:
  // Layout units between two colour buttons.
  static constexpr float button_spacing = 85.0f;

  platform::Handle<platform::Button> mainButton;
  platform::Handle<platform::Node> buttonGroup;
  platform::Array<platform::Color> ButtonColors;
  // The first colour button, the model of the others.
  platform::Handle<platform::Node> buttonColorSample;
  platform::Notification<platform::Color> OnColorChange{"OnColorChange"};

  // The colour chosen last; opaque black until one is (and when there is none to offer).
  platform::Color SelectedColor() const { return selected_; }
  void SetSelectedColor(platform::Color colour) { selected_ = colour; }

  void on_created() override;

  void OnMainButtonTap();
  void OnColorSelect(int num);

 private:
  void build_buttons();

  platform::Color selected_{0.0f, 0.0f, 0.0f, 1.0f};
};
