#pragma once
// Touch marker: every frame a touch lasts (or the pointer is held) it logs where the camera is
// and drops an instance of spawnTemplate two units in front of it, under its own node.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"
#include "platform/core/template.h"

class TestScript : public platform::Behaviour {
 public:
  platform::Template spawnTemplate;
  platform::Handle<platform::Node> camera;

  void on_update() override;
};
