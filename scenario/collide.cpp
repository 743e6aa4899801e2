/*
 * Answers the start of a collision by checking the other node's tag and then setting three active
 * flags.
 */
#include "scenario/collide.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

void collide::on_collision_begin(platform::Node& other) {
  // Contact with a differently tagged node is neither logged nor acted on.
  if (other.tag() != "obstacle") return;
  app().log().info("hit detected");
  newcar->set_active(false);
  oldcar->set_active(true);
  wheelhub->set_active(false);
}

namespace {
const platform::Registration<collide> registration("collide", [](auto& t) {
  t.field("newcar", &collide::newcar);
  t.field("oldcar", &collide::oldcar);
  t.field("wheelhub", &collide::wheelhub);
});
}  // namespace
