#pragma once
// The start scene's intro: applies the stored layout mode, waits, then opens the scene that
// follows the intro (build index 1).

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class introscript : public platform::Behaviour {
 public:
  float wait_time = 5.0f;
  platform::Handle<platform::Node> landscape_orien;
  platform::Handle<platform::Node> potrait_orien;

  void on_first_frame() override;

 private:
  void apply_layout(int mode);
  platform::Sequence wait_and_load();
};
