#include "remote/ToggleButton.h"

#include "platform/core/node.h"
#include "platform/files/registration.h"
#include "platform/ui/selectable.h"

// `tapped` is false at creation, so button2 shows first, unless the cast controller has already
// set the toggle to what the microphone does.
void ToggleButton::on_first_frame() { Toggle(tapped); }

void ToggleButton::Toggle(bool enable) {
  button1->node().set_active(enable);
  button2->node().set_active(!enable);
}

void ToggleButton::Tap() {
  tapped = !tapped;
  Toggle(tapped);
}

namespace {
const platform::Registration<ToggleButton> registration("ToggleButton", [](auto& t) {
  t.field("button1", &ToggleButton::button1);
  t.field("button2", &ToggleButton::button2);
  t.field("tapped", &ToggleButton::tapped);
  t.handler("Toggle", &ToggleButton::Toggle);
  t.handler("Tap", &ToggleButton::Tap);
});
}  // namespace
