/*
 * Clears one tagged group of nodes and resets the scale of another in a single press.
 */
#include "shell/newdestroy.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

void newdestroy::destroy() {
  platform::App& a = app();
  for (platform::Node* n : a.find_all_with_tag("Done")) a.destroy(*n);
  // The scale is assigned, not multiplied, so pressing again changes nothing.
  for (platform::Node* n : a.find_all_with_tag("ok")) n->transform().set_local_scale({1.0f, 1.0f, 1.0f});
}

namespace {
const platform::Registration<newdestroy> registration("newdestroy", [](auto& t) {
  t.field("newcar", &newdestroy::newcar);
  t.field("oldcar", &newdestroy::oldcar);
  t.handler("destroy", &newdestroy::destroy);
});
}  // namespace
