#pragma once
// Drag-to-slide: each call of `place` while the first finger moves slides the node over the
// floor by the finger's movement since the last frame, right on the screen along world +x and up
// the screen along world -z; its height never changes. A widget's drag event calls it in every
// frame of a drag.

#include "platform/core/behaviour.h"
#include "platform/services/input.h"

class move : public platform::Behaviour {
 public:
  platform::Touch touch;
  // World units of slide per pixel of finger movement; 0.01 from the first frame on.
  float speedModifier = 0.01f;

  void on_first_frame() override;
  void place();
};
