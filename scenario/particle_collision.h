#pragma once
// The fire that the spray puts out: each particle hit on this behaviour's node starts its own
// `fire1` sequence, which removes `fire` one second of game time later. The first to finish
// removes it; the others find it gone.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"
#include "platform/core/sequence.h"

class particle_collision : public platform::Behaviour {
 public:
  platform::Handle<platform::Node> fire;

  void on_particle_hit(platform::Node& other) override;

 private:
  platform::Sequence fire1();
};
