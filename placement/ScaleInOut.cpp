/*
 * Buttons set and clear two flags, and each update changes the model's scale for the flags that
 * are set.
 */
#include "placement/ScaleInOut.h"

#include "platform/files/registration.h"

void ScaleInOut::on_update() {
  platform::Node* node = model.try_get();
  if (!node) return;
  platform::Transform& t = node->transform();
  // The step does not depend on the frame's duration: with Scale at 0.1, ten held frames take a
  // scale of 1 to about 2.
  if (_ZoomIn) t.set_local_scale(t.local_scale() + platform::Vec3(Scale));
  if (_ZoomOut) t.set_local_scale(t.local_scale() - platform::Vec3(Scale));
}

namespace {
const platform::Registration<ScaleInOut> registration("ScaleInOut", [](auto& t) {
  t.field("model", &ScaleInOut::model);
  t.field("_ZoomIn", &ScaleInOut::_ZoomIn);
  t.field("_ZoomOut", &ScaleInOut::_ZoomOut);
  t.field("Scale", &ScaleInOut::Scale);
  t.handler("OnPressZoomIn", &ScaleInOut::OnPressZoomIn);
  t.handler("OnReleaseZoomIn", &ScaleInOut::OnReleaseZoomIn);
  t.handler("OnPressZoomOut", &ScaleInOut::OnPressZoomOut);
  t.handler("OnReleaseZoomOut", &ScaleInOut::OnReleaseZoomOut);
});
}  // namespace
