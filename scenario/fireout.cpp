/*
 * Derives the visibility of both node lists afresh each frame from one test of the fire.
 */
#include "scenario/fireout.h"

#include "platform/files/registration.h"

void fireout::on_after_update() {
  const platform::Node* f = fire.try_get();
  // The null test comes first: without a node there is no flag to read.
  const bool gone = !f || !f->active_self();
  for (auto& n : burning) n->set_active(!gone);
  for (auto& n : out) n->set_active(gone);
}

namespace {
const platform::Registration<fireout> registration("fireout", [](auto& t) {
  t.field("fire", &fireout::fire);
  t.field("burning", &fireout::burning);
  t.field("out", &fireout::out);
});
}  // namespace
