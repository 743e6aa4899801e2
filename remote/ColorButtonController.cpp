/*
 * Builds one button for each entry of ButtonColors at creation and ties it to its index, then
 * selects entry 0 by the same path as a tap. A tap on a colour button runs OnColorSelect, which
 * stores the colour, paints the main button, flips the column and notifies the listeners. The flip
 * is relative, so the column has to be open at creation for that first choice to close it.
 */
#include "remote/ColorButtonController.h"

#include <string>

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

using platform::Handle;
using platform::Node;
using platform::Vec3;

namespace {

void colour_image(Node& node, platform::Color colour) {
  if (auto* image = node.get_component<platform::Image>()) image->set_color(colour);
}

}  // namespace

void ColorButtonController::on_created() {
  mainButton->on_click.add_listener(*this, [this] { OnMainButtonTap(); });
  if (ButtonColors.empty()) {
    // Nothing to offer: strokes keep the default colour, no button stands for a colour, and the
    // column is left as a choice would leave it.
    app().log().warning("ColorButtonController: no colours to offer on '" + node().path() + "'; strokes are drawn in black");
    colour_image(mainButton->node(), selected_);
    if (Node* sample = buttonColorSample.try_get()) sample->set_active(false);
    OnMainButtonTap();
    return;
  }
  build_buttons();
  OnColorSelect(0);
}

void ColorButtonController::build_buttons() {
  Node& sample = buttonColorSample.get();
  // The sample serves as button 0 and stays where it is, so its position is a fixed origin for the
  // copies. Offsets count from it, not from the button before: at a spacing of 85, button 2 stands
  // 170 above.
  const Vec3 first = sample.transform().local_position();
  auto* sample_rect = sample.get_component<platform::RectTransform>();
  const platform::Vec2 first_anchored = sample_rect ? sample_rect->anchored_position : platform::Vec2(0.0f);
  for (int k = 0; k < ButtonColors.size(); ++k) {
    Node* button_node = &sample;
    if (k > 0) {
      button_node = &app().instantiate(sample, sample.transform().position(), sample.transform().rotation(), sample.parent());
      button_node->set_name(sample.name() + " (" + std::to_string(k) + ")");
      const float up = button_spacing * static_cast<float>(k);
      button_node->transform().set_local_position(first + Vec3(0.0f, up, 0.0f));
      button_node->transform().set_local_scale(Vec3(1.0f));
      // The UI lays a node out by its rect transform: the copy moves there by the same amount.
      if (auto* rect = button_node->get_component<platform::RectTransform>())
        rect->anchored_position = first_anchored + platform::Vec2(0.0f, up);
    }
    colour_image(*button_node, ButtonColors[k]);
    // k is captured by value, so each button keeps its own index after the loop has moved on.
    if (auto* button = button_node->get_component<platform::Button>())
      button->on_click.add_listener(*this, [this, k] { OnColorSelect(k); });
  }
}

// num has to be an index of ButtonColors: with three colours, 0 to 2. The colour is stored before
// the notification, so a listener that reads SelectedColor gets the new one.
void ColorButtonController::OnColorSelect(int num) {
  selected_ = ButtonColors[num];
  colour_image(mainButton->node(), selected_);
  OnMainButtonTap();
  OnColorChange.notify(selected_);
}

void ColorButtonController::OnMainButtonTap() { buttonGroup->set_active(!buttonGroup->active_in_hierarchy()); }

namespace {
const platform::Registration<ColorButtonController> registration("ColorButtonController", [](auto& t) {
  t.field("mainButton", &ColorButtonController::mainButton);
  t.field("buttonGroup", &ColorButtonController::buttonGroup);
  t.field("ButtonColors", &ColorButtonController::ButtonColors);
  t.field("buttonColorSample", &ColorButtonController::buttonColorSample);
  t.property("SelectedColor", &ColorButtonController::SelectedColor, &ColorButtonController::SetSelectedColor);
  t.handler("OnMainButtonTap", &ColorButtonController::OnMainButtonTap);
  t.handler("OnColorSelect", &ColorButtonController::OnColorSelect);
});
}  // namespace
