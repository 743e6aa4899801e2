/*
 * Loads a fixed scene for each handler. The scenes are found by name, so reordering the build list
 * does not affect these handlers, while renaming a scene means changing its string here.
 */
#include "shell/resetscene.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

void resetscene::RestartGame() { app().scenes().load("housedetection"); }
void resetscene::RestartGame1() { app().scenes().load("flooringdetection200x1200"); }
void resetscene::RestartGame2() { app().scenes().load("flooringdetection600x600"); }
void resetscene::RestartGame3() { app().scenes().load("flooringdetection800x800"); }
void resetscene::RestartGame4() { app().scenes().load("flooringdetection800x800"); }
// The explicit string view keeps this a lookup by name; the intro passes the integer 1 to the same
// loader and gets a build index.
void resetscene::RestartGame5() { app().scenes().load(std::string_view("1")); }

namespace {
const platform::Registration<resetscene> registration("resetscene", [](auto& t) {
  t.handler("RestartGame", &resetscene::RestartGame);
  t.handler("RestartGame1", &resetscene::RestartGame1);
  t.handler("RestartGame2", &resetscene::RestartGame2);
  t.handler("RestartGame3", &resetscene::RestartGame3);
  t.handler("RestartGame4", &resetscene::RestartGame4);
  t.handler("RestartGame5", &resetscene::RestartGame5);
});
}  // namespace
