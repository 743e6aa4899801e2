#pragma once
// The AR camera's pose: a node with an ArPoseDriver takes the phone camera's pose in every frame
// (step 3), before any hook runs. A Camera whose "followDevice" is set follows it in the same
// way. The renderer shows the room (the phone camera's picture) and the detected planes behind
// what such a camera draws.

#include "platform/core/component.h"

namespace platform {

class Camera;

class ArPoseDriver : public Component {};

// The camera takes the phone's pose: it has "followDevice" set or an ArPoseDriver on its node.
bool follows_device(const Camera& camera);

}  // namespace platform
