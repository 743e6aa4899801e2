#pragma once
// The animated crash car: frozen in the first frame of its controller's default state from its
// first frame on, until a button plays "into" (it drives into the obstacle) or "outo" (it backs
// away), each from its start at normal speed. Without a controller on its node it does nothing.

#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

class CarAnim : public platform::Behaviour {
 public:
  // The controller on this behaviour's own node, fetched on the first frame.
  platform::Handle<platform::Animator> Anim;

  void on_first_frame() override;

  void into();
  void outo();

 private:
  void play_from_start(const char* state);
};
