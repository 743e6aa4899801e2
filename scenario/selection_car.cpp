/*
 * Finds four tagged nodes and makes one of them visible by writing the scale of all four. The
 * finding handlers fill the handles and the variant handlers hand one of them to show, which does
 * no search of its own. So a find has to run before a variant handler can affect a handle that is
 * still empty.
 */
#include "scenario/selection_car.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

using platform::Handle;
using platform::Node;

namespace {
constexpr float kShown = 0.3f;
}  // namespace

void selection_car::clickbutton() {
  frontcarcrash = app().find_with_tag("frontcarcrash");
  defaultcar = app().find_with_tag("defaultcar");
  sidecarcrash = app().find_with_tag("sidecarcrash");
  topcarcrash = app().find_with_tag("topcarcrash");
}

void selection_car::potrait_clickbutton() { clickbutton(); }

void selection_car::show(const Handle<Node>& chosen) {
  // The choice is made by address, not by node: chosen has to be one of these four fields, since a
  // copy of a handle would match none and hide all four. Sidecarcrash, for example, writes 0, 0,
  // 0.3 and 0 in this order.
  for (const Handle<Node>* variant : {&frontcarcrash, &defaultcar, &sidecarcrash, &topcarcrash})
    if (Node* n = variant->try_get())
      n->transform().set_local_scale(platform::Vec3(variant == &chosen ? kShown : 0.0f));
}

void selection_car::Frontcarcrash() { show(frontcarcrash); }
void selection_car::Sidecarcrash() { show(sidecarcrash); }
void selection_car::Topcarcrash() { show(topcarcrash); }
void selection_car::Defaultcar() { show(defaultcar); }

namespace {
const platform::Registration<selection_car> registration("selection_car", [](auto& t) {
  t.field("defaultcar", &selection_car::defaultcar);
  t.field("frontcarcrash", &selection_car::frontcarcrash);
  t.field("sidecarcrash", &selection_car::sidecarcrash);
  t.field("topcarcrash", &selection_car::topcarcrash);
  t.handler("clickbutton", &selection_car::clickbutton);
  t.handler("potrait_clickbutton", &selection_car::potrait_clickbutton);
  t.handler("Frontcarcrash", &selection_car::Frontcarcrash);
  t.handler("Sidecarcrash", &selection_car::Sidecarcrash);
  t.handler("Topcarcrash", &selection_car::Topcarcrash);
  t.handler("Defaultcar", &selection_car::Defaultcar);
});
}  // namespace
