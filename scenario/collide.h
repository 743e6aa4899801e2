#pragma once
// The collision swap: when the crash car's node begins to touch a node tagged "obstacle", the
// intact car and its wheel hub are hidden and the crashed car is shown. One-way; a second hit
// repeats the same settings.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class collide : public platform::Behaviour {
 public:
  platform::Handle<platform::Node> newcar;
  platform::Handle<platform::Node> oldcar;
  platform::Handle<platform::Node> wheelhub;

  void on_collision_begin(platform::Node& other) override;
};
