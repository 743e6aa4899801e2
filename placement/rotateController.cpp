#include "placement/rotateController.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

platform::Vec3 rotateController::pointer() const { return platform::Vec3(app().input().pointer_position(), 0.0f); }

void rotateController::on_pointer_down_on_node() {
  _isRotating = true;
  // Set at the press so that the first update does not measure from where an earlier drag ended.
  _mouseReference = pointer();
}

void rotateController::on_pointer_up_on_node() { _isRotating = false; }

// A tilt is a one-finger drag. Once a second finger is down the gesture is a pinch or a twist,
// which scales or turns the node: the tilt ends there and tips nothing, and a finger left on the
// screen after it does not take it up again (a new press on the node does).
void rotateController::on_update() {
  if (!_isRotating) return;
  if (app().input().touch_count() >= 2) {
    _isRotating = false;
    return;
  }
  _mouseOffset = pointer() - _mouseReference;
  _rotation.x = -(_mouseOffset.x + _mouseOffset.y) * _sensitivity;
  transform().rotate(_rotation);
  _mouseReference = pointer();
}

namespace {
const platform::Registration<rotateController> registration("rotateController", [](auto& t) {
  t.field("_sensitivity", &rotateController::_sensitivity);
  t.field("_mouseReference", &rotateController::_mouseReference);
  t.field("_mouseOffset", &rotateController::_mouseOffset);
  t.field("_rotation", &rotateController::_rotation);
  t.field("_isRotating", &rotateController::_isRotating);
});
}  // namespace
