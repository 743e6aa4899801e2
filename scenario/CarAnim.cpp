/*
 * Stops the animator by setting its speed to 0 and lets two handlers restart it through one shared
 * method.
 */
#include "scenario/CarAnim.h"

#include "platform/core/node.h"
#include "platform/files/registration.h"

void CarAnim::on_first_frame() {
  Anim = node().get_component<platform::Animator>();
  if (platform::Animator* anim = Anim.try_get()) anim->set_speed(0.0f);
}

void CarAnim::play_from_start(const char* state) {
  platform::Animator* anim = Anim.try_get();
  if (!anim) return;
  // Time 0 rewinds the state even if it is already playing; the speed must then be raised from the
  // 0 set on the first frame.
  anim->play(state, -1, 0.0f);
  anim->set_speed(1.0f);
}

void CarAnim::into() { play_from_start("into"); }
void CarAnim::outo() { play_from_start("outo"); }

namespace {
const platform::Registration<CarAnim> registration("CarAnim", [](auto& t) {
  t.field("Anim", &CarAnim::Anim);
  t.handler("into", &CarAnim::into);
  t.handler("outo", &CarAnim::outo);
});
}  // namespace
