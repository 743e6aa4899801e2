#pragma once
// Press-and-drag tilt: between a press on its node's collider and the release, the node turns
// about its own x axis by the pointer's movement, right and up adding up, -_sensitivity degrees
// per pixel. A second finger ends the tilt: with two fingers down it does nothing.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

class rotateController : public platform::Behaviour {
 public:
  // Degrees per pixel.
  float _sensitivity = 1.0f;
  // The pointer position of the previous frame (pixels; z is 0).
  platform::Vec3 _mouseReference{0.0f};
  // The pointer's movement since the previous frame.
  platform::Vec3 _mouseOffset{0.0f};
  // Euler degrees applied this frame; only x is ever written.
  platform::Vec3 _rotation{0.0f};
  bool _isRotating = false;

  void on_pointer_down_on_node() override;
  void on_pointer_up_on_node() override;
  void on_update() override;

 private:
  platform::Vec3 pointer() const;
};
