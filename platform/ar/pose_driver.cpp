/*
 * Decides whether a camera takes the phone's pose, and registers the pose driver component.
 */
#include "platform/ar/pose_driver.h"

#include "platform/core/component_index.h"
#include "platform/core/node.h"
#include "platform/files/registration.h"
#include "platform/render/camera.h"

namespace platform {

bool follows_device(const Camera& camera) {
  // The attached check comes first, so the node is asked for only when the camera has one.
  return camera.follow_device || (camera.attached() && camera.node().get_component<ArPoseDriver>());
}

namespace {
const Registration<ArPoseDriver> registration("ArPoseDriver");
const IndexedKind<ArPoseDriver> kind;
}  // namespace

}  // namespace platform
