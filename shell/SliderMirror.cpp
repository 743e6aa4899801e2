/*
 * Copies one slider's value to its twin, with a handler for each direction.
 */
#include "shell/SliderMirror.h"

#include "platform/files/registration.h"

// Landscape moved to 0.7 sets portrait to 0.7; the handler below then writes back an equal 0.7.
void SliderMirror::ChangeLayOutForLandscap() { Portrait->set_value(Landscap->value()); }

void SliderMirror::ChangeLayoutPortrait() { Landscap->set_value(Portrait->value()); }

namespace {
const platform::Registration<SliderMirror> registration("SliderMirror", [](auto& t) {
  t.field("Landscap", &SliderMirror::Landscap);
  t.field("Portrait", &SliderMirror::Portrait);
  t.handler("ChangeLayOutForLandscap", &SliderMirror::ChangeLayOutForLandscap);
  t.handler("ChangeLayoutPortrait", &SliderMirror::ChangeLayoutPortrait);
});
}  // namespace
