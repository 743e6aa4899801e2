#pragma once
// Tap-to-anchor: a tap of the first finger on a detected plane (inside its polygon) adds an AR
// anchor at the hit's pose; the anchors it got are kept, those the session refused are dropped.
// A touch that the UI takes (a button pressed over the floor) adds none.

#include <vector>

#include "platform/ar/anchor_manager.h"
#include "platform/ar/raycast_manager.h"
#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

class ReferencePointManager : public platform::Behaviour {
 public:
  // Class-wide: one hit list for every instance, refilled by each raycast.
  struct Shared {
    std::vector<platform::ArRaycastHit> hits;
  };
  static std::vector<platform::ArRaycastHit>& hits(platform::App& app);

  platform::Handle<platform::ArRaycastManager> arRaycaster;
  platform::Handle<platform::ArAnchorManager> arReferencePointManager;
  // Never trimmed.
  platform::Array<platform::Handle<platform::ArAnchor>> referencePoints;

  void on_created() override;
  void on_update() override;
};
