/*
 * Shows an instruction animation and swaps it for the controls after a timed wait. The first frame
 * and againanim both start the same sequence, which does the swap; a separate handler removes
 * placed objects by tag and leaves the animation alone.
 */
#include "shell/animation_ui.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

platform::Sequence animation_ui::instruction_sequence() {
  co_await platform::wait_seconds(5.0);
  // From here on the changes mirror those of againanim, except that instruction is not shown
  // again.
  animationui->set_active(false);
  phoneanimation->set_active(true);
  reset->set_active(true);
  placebutton->set_active(true);
  resetobject->set_active(true);
}

void animation_ui::on_first_frame() {
  // Only the animation is switched on here; the controls keep their authored state until the
  // sequence activates them, so they should be authored inactive to stay hidden during the wait.
  animationui->set_active(true);
  start_sequence("instruction", instruction_sequence());
}

void animation_ui::againanim() {
  resetobject->set_active(false);
  instruction->set_active(false);
  animationui->set_active(true);
  phoneanimation->set_active(false);
  reset->set_active(false);
  placebutton->set_active(false);
  start_sequence("instruction", instruction_sequence());
}

void animation_ui::destroy() {
  platform::App& a = app();
  for (platform::Node* n : a.find_all_with_tag("up")) a.destroy(*n);
  for (platform::Node* n : a.find_all_with_tag("obstacle")) a.destroy(*n);
}

namespace {
const platform::Registration<animation_ui> registration("animation_ui", [](auto& t) {
  t.field("phoneanimation", &animation_ui::phoneanimation);
  t.field("placebutton", &animation_ui::placebutton);
  t.field("objectToSpawn", &animation_ui::objectToSpawn);
  t.field("animationui", &animation_ui::animationui);
  t.field("reset", &animation_ui::reset);
  t.field("instruction", &animation_ui::instruction);
  t.field("resetobject", &animation_ui::resetobject);
  t.handler("againanim", &animation_ui::againanim);
  t.handler("destroy", &animation_ui::destroy);
});
}  // namespace
