#pragma once
// The AR plane manager: the planes the session has found, their changes as they come (step 3 of
// the frame: added, updated, removed), and the scene's hint to move the phone, shown while no
// plane has been found.

#include <vector>

#include "platform/ar/trackables.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/notification.h"

namespace platform {

class Node;

class ArPlaneManager : public Behaviour {
 public:
  // Active while the session has no plane, inactive once it has one.
  Handle<Node> detection_hint;
  Notification<PlaneChanges> planes_changed{"planes changed"};

  const std::vector<ArPlane>& planes() const;
};

}  // namespace platform
