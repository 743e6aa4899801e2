#pragma once
// The placement indicator: follows the detected plane under the centre of the screen, taking the
// plane's height and orientation, and shows its visual (child 0) from the first hit on. With
// nothing under the centre it keeps its last pose.

#include <vector>

#include "platform/ar/raycast_manager.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class PlacementIndicator : public platform::Behaviour {
 public:
  platform::Handle<platform::ArRaycastManager> rayManager;
  platform::Handle<platform::Node> visual;

  void on_first_frame() override;
  void on_update() override;

 private:
  // Emptied before each raycast: each frame's list starts new.
  std::vector<platform::ArRaycastHit> hits_;
};
