/*
 * Shows the model from the update after a press and hides it directly on release.
 */
#include "placement/buttondown.h"

#include "platform/files/registration.h"

void buttondown::OnReleasethrow() {
  // Cleared as well as hiding the model, since the next update would otherwise show it again.
  _throw = false;
  model->set_active(false);
}

void buttondown::on_update() {
  if (_throw) model->set_active(true);
}

namespace {
const platform::Registration<buttondown> registration("buttondown", [](auto& t) {
  t.field("model", &buttondown::model);
  t.field("_throw", &buttondown::_throw);
  t.handler("Onpressedthrow", &buttondown::Onpressedthrow);
  t.handler("OnReleasethrow", &buttondown::OnReleasethrow);
});
}  // namespace
