/*
 * Starts a delayed removal for each particle hit, reading `fire` only after the delay.
 */
#include "scenario/particle_collision.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

void particle_collision::on_particle_hit(platform::Node&) {
  start_sequence("fire1", fire1());
  app().log().info("bn");
}

platform::Sequence particle_collision::fire1() {
  // Of two hits 0.2 seconds apart, the first sequence removes the node and the second wakes to an
  // empty handle.
  co_await platform::wait_seconds(1.0);
  // Not set, or removed by a sequence before this one.
  platform::Node* burning = fire.try_get();
  if (!burning) co_return;
  burning->set_active(false);
  app().destroy(*burning);
}

namespace {
const platform::Registration<particle_collision> registration("particle_collision", [](auto& t) {
  t.field("fire", &particle_collision::fire);
});
}  // namespace
