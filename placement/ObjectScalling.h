#pragma once
// Touch selection and pinch: a touch selects the collider's node under finger 0 (one selection,
// class-wide, kept until another node is selected); two fingers then scale the selected node,
// one unit of local scale on every axis per pixel of spread.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

namespace platform {
class App;
}

class ObjectScalling : public platform::Behaviour {
 public:
  struct Shared {
    // Empty until the first selection; reads empty once the node is gone.
    platform::Handle<platform::Node> selectedObject;
  };
  static platform::Handle<platform::Node>& selectedObject(platform::App& app);

  void on_update() override;
};
