#pragma once
// Button zoom: while its zoom-in (zoom-out) button is held, the model's local scale grows
// (shrinks) by Scale on every axis each frame; both held cancel out.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class ScaleInOut : public platform::Behaviour {
 public:
  platform::Handle<platform::Node> model;
  bool _ZoomIn = false;
  bool _ZoomOut = false;
  // Per frame, not per second.
  float Scale = 0.1f;

  void OnPressZoomIn() { _ZoomIn = true; }
  void OnReleaseZoomIn() { _ZoomIn = false; }
  void OnPressZoomOut() { _ZoomOut = true; }
  void OnReleaseZoomOut() { _ZoomOut = false; }

  void on_update() override;
};
