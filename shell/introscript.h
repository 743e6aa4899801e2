#pragma once
// The start scene's intro: applies the stored layout mode, waits, then opens the scene that
// follows the intro (build index 1). With no mode stored its roots stay as the scene gives them on
// the first frame, and the copy that matches the screen shows when the screen turns later.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"
#include "shell/layout_copies.h"

class introscript : public platform::Behaviour {
 public:
  float wait_time = 5.0f;
  platform::Handle<platform::Node> landscape_orien;
  platform::Handle<platform::Node> potrait_orien;

  void on_first_frame() override;
  void on_update() override;

 private:
  LayoutCopies copies_;
  void apply_layout(int mode);
  platform::Sequence wait_and_load();
};
