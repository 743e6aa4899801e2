#pragma once
// Billboard: every frame after all per-frame updates the node takes the orientation of the camera
// nodes tagged "MainCamera" (looking where the camera looks, its up along the camera's up); with
// several, the last one found wins.

#include "platform/core/behaviour.h"

class billboard : public platform::Behaviour {
 public:
  void on_after_update() override;
};
