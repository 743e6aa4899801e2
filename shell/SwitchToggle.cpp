/*
 * Creation captures the authored position and colours as the off look; each toggle change then
 * starts three tweens, towards that look or the active one.
 */
#include "shell/SwitchToggle.h"

#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/files/registration.h"
#include "platform/tween/tweens.h"

using platform::TweenEase;

void SwitchToggle::OnSwitch(bool on) {
  // With the handle authored at (-20, 0), on slides it to (20, 0) and off back to (-20, 0); both
  // targets come from the stored position, so switching mid-slide cannot shift them.
  platform::tween_anchored_position(*uiHandleRectTransform, on ? -handlePosition : handlePosition, 0.4, TweenEase::in_out_back);
  platform::tween_color(*backgroundImage, on ? backgroundActiveColor : backgroundDefaultColor, 0.6);
  platform::tween_color(*handleImage, on ? handleActiveColor : handleDefaultColor, 0.4);
}

void SwitchToggle::on_created() {
  toggle = node().get_component<platform::Toggle>();
  // Read before OnSwitch can run, since its tweens move the handle and recolour both images.
  handlePosition = uiHandleRectTransform->anchored_position;
  platform::Node& handle = uiHandleRectTransform->node();
  if (!handle.parent()) throw platform::EmptyReference("the switch's handle '" + handle.path() + "' has no parent");
  backgroundImage = handle.parent()->get_component<platform::Image>();
  handleImage = handle.get_component<platform::Image>();
  backgroundDefaultColor = backgroundImage->color();
  handleDefaultColor = handleImage->color();
  toggle->on_value_changed.add_listener(*this, [this](bool on) { OnSwitch(on); });
  // The listener hears only later changes, so a toggle already on is switched here.
  if (toggle->is_on()) OnSwitch(true);
}

namespace {
const platform::Registration<SwitchToggle> registration("SwitchToggle", [](auto& t) {
  t.field("uiHandleRectTransform", &SwitchToggle::uiHandleRectTransform);
  t.field("backgroundActiveColor", &SwitchToggle::backgroundActiveColor);
  t.field("handleActiveColor", &SwitchToggle::handleActiveColor);
  t.handler("OnSwitch", &SwitchToggle::OnSwitch);
});
}  // namespace

