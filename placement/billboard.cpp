/*
 * Gives this node the camera's orientation once the frame's updates are done.
 */
#include "placement/billboard.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

void billboard::on_after_update() {
  for (platform::Node* camera : app().find_all_with_tag("MainCamera")) {
    const platform::Quat q = camera->transform().rotation();
    // The target is offset from the node itself, so its distance from the camera plays no part.
    transform().look_at(transform().position() + q * platform::kForward, q * platform::kUp);
  }
}

namespace {
const platform::Registration<billboard> registration("billboard");
}  // namespace
