#pragma once
// The AR camera manager, on the node "AR Camera": its frame event is raised for each picture of
// the phone's camera, at the camera's rate (the room's "frameRate", e.g. 30 a second while the
// app runs at 60), in step 3 of the frame. Every subscription is kept: subscribing twice means
// two calls a picture; `unsubscribe` with the id that `subscribe` gave removes one.

#include "platform/ar/trackables.h"
#include "platform/core/behaviour.h"
#include "platform/core/notification.h"

namespace platform {

class ArCameraManager : public Behaviour {
 public:
  Notification<ArCameraFrame> frame_received{"frame received"};

  // Camera pictures a second.
  double frame_rate() const;
};

}  // namespace platform
