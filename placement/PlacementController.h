#pragma once
// Tap-to-place: a tap of the first finger on a detected plane (inside its polygon) creates an
// instance of the template there, upright. Every such tap creates one more; a touch that the UI
// takes (a button pressed over the floor) creates nothing.

#include <vector>

#include "platform/ar/raycast_manager.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/template.h"

class PlacementController : public platform::Behaviour {
 public:
  // Class-wide: one hit list for every instance, refilled by each raycast.
  struct Shared {
    std::vector<platform::ArRaycastHit> hits;
  };
  static std::vector<platform::ArRaycastHit>& hits(platform::App& app);

  platform::Template placedTemplate;
  platform::Vec2 touchPosition{0.0f};
  platform::Handle<platform::ArRaycastManager> arRaycaster;

  void on_created() override;
  void on_update() override;
};
