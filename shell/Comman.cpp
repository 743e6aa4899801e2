/*
 * Copies the selected index of one dropdown to the other, with one handler for each direction.
 * Both handles must be set, as they are dereferenced unchecked.
 */
#include "shell/Comman.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

void Comman::ChangeLayOutForLandscap() {
  const int from = Landscap->value();
  app().log().info(std::to_string(from) + " - " + std::to_string(Portrait->value()));
  // The index is reduced to two values: 0 stays 0, while 1 and 2 both give 1.
  Portrait->set_value(from != 0 ? 1 : 0);
}

void Comman::ChangeLayoutPortrait() {
  const int from = Portrait->value();
  app().log().info(std::to_string(from));
  Landscap->set_value(from != 0 ? 1 : 0);
}

namespace {
const platform::Registration<Comman> registration("Comman", [](auto& t) {
  t.field("Landscap", &Comman::Landscap);
  t.field("Portrait", &Comman::Portrait);
  t.handler("ChangeLayOutForLandscap", &Comman::ChangeLayOutForLandscap);
  t.handler("ChangeLayoutPortrait", &Comman::ChangeLayoutPortrait);
});
}  // namespace
