/*
 * Turns the node while a press that began on it is held, by the pointer's movement between
 * updates.
 */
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

void rotateController::on_update() {
  if (!_isRotating) return;
  _mouseOffset = pointer() - _mouseReference;
  // At a sensitivity of 1, moving 3 pixels right and 2 up gives -5 degrees.
  _rotation.x = -(_mouseOffset.x + _mouseOffset.y) * _sensitivity;
  transform().rotate(_rotation);
  // Moved on after each turn so that the same movement is not applied twice.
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
