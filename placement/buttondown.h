#pragma once
// Hold to show: the model is active while the control is held, and inactive once it is released.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class buttondown : public platform::Behaviour {
 public:
  platform::Handle<platform::Node> model;
  bool _throw = false;

  void Onpressedthrow() { _throw = true; }
  void OnReleasethrow();
  void on_update() override;
};
