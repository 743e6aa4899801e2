/*
 * Each numbered click passes the tags of the two other canvas groups to hide, which deactivates
 * what it finds; click destroys the model instead.
 */
#include "shell/dissablecanvas.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

void dissablecanvas::hide(const char* first, const char* second) {
  // Both tags are looked up anew on each press; one that no node carries simply adds nothing.
  for (const char* tag : {first, second})
    for (platform::Node* n : app().find_all_with_tag(tag)) n->set_active(false);
}

void dissablecanvas::click() { app().destroy(*model); }
void dissablecanvas::click1() { hide("cn2", "cn3"); }
void dissablecanvas::click2() { hide("cn1", "cn3"); }
void dissablecanvas::click3() { hide("cn1", "cn2"); }

namespace {
const platform::Registration<dissablecanvas> registration("dissablecanvas", [](auto& t) {
  t.field("model", &dissablecanvas::model);
  t.handler("click", &dissablecanvas::click);
  t.handler("click1", &dissablecanvas::click1);
  t.handler("click2", &dissablecanvas::click2);
  t.handler("click3", &dissablecanvas::click3);
});
}  // namespace
