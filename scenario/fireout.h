#pragma once
// What the house screen tells once the fire is out: while `fire` is there and its own active flag
// is set, the nodes of `burning` show and those of `out` are hidden; once the spray has removed it
// (`particle_collision` sets it inactive and destroys it), the other way round. Checked every
// frame after the updates and the timed sequences, so the hint changes in the frame the fire goes;
// it needs no step of its own in the tutorial and stores nothing: the fire comes back, and with it
// the first nodes, only when the scene is opened again.

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class fireout : public platform::Behaviour {
 public:
  using Nodes = platform::Array<platform::Handle<platform::Node>>;

  platform::Handle<platform::Node> fire;
  Nodes burning;
  Nodes out;

  void on_after_update() override;
};
