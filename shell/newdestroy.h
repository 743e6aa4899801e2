#pragma once
// Removes the nodes tagged "Done" and brings the ones tagged "ok" back to full size.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class newdestroy : public platform::Behaviour {
 public:
  // Neither is used by the behaviour.
  platform::Handle<platform::Node> newcar, oldcar;

  void destroy();
};
