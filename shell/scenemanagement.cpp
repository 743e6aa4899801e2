/*
 * Maps widget presses to scene loads by name; one handler also turns the screen. Nothing is kept
 * between calls, so the handlers can be pressed in any order.
 */
#include "shell/scenemanagement.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

void scenemanagement::intro() { app().scenes().load("intro"); }

void scenemanagement::newscene() {
  app().scenes().load("newscene");
  // The turn goes to the screen alone and not through SetLayout, so the stored layout mode
  // survives and an orient_toggle in a later scene can apply it again.
  app().screen().set_orientation(platform::Orientation::landscape_left);
}

void scenemanagement::scenemain() { app().scenes().load("MainMenuScene"); }
void scenemanagement::wallcarcrash() { app().scenes().load("wall"); }
void scenemanagement::carcrash() { app().scenes().load("carcrash_single"); }
void scenemanagement::carcrashdouble() { app().scenes().load("carcrash_double"); }
void scenemanagement::housedetection() { app().scenes().load("housedetection"); }

namespace {
const platform::Registration<scenemanagement> registration("scenemanagement", [](auto& t) {
  t.handler("intro", &scenemanagement::intro);
  t.handler("newscene", &scenemanagement::newscene);
  t.handler("scenemain", &scenemanagement::scenemain);
  t.handler("wallcarcrash", &scenemanagement::wallcarcrash);
  t.handler("carcrash", &scenemanagement::carcrash);
  t.handler("carcrashdouble", &scenemanagement::carcrashdouble);
  t.handler("housedetection", &scenemanagement::housedetection);
});
}  // namespace
