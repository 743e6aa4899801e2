/*
 * Runs a timed hand-over: activate shows the icon and starts a sequence, which after its wait
 * swaps the icon for the button and clears the tagged nodes.
 */
#include "shell/destroyonce.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

void destroyonce::on_first_frame() { placebutton->set_active(false); }

void destroyonce::activate() {
  animatedIcon->set_active(true);
  start_sequence("icon", icon_sequence());
}

platform::Sequence destroyonce::icon_sequence() {
  co_await platform::wait_seconds(5.0);
  animatedIcon->set_active(false);
  placebutton->set_active(true);
  platform::App& a = app();
  // The search comes after the wait, so nodes tagged during it are destroyed too.
  for (platform::Node* n : a.find_all_with_tag("of")) a.destroy(*n);
}

namespace {
const platform::Registration<destroyonce> registration("destroyonce", [](auto& t) {
  t.field("animatedIcon", &destroyonce::animatedIcon);
  t.field("placebutton", &destroyonce::placebutton);
  t.field("objectToSpawn", &destroyonce::objectToSpawn);
  t.handler("activate", &destroyonce::activate);
});
}  // namespace
