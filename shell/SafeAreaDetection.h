#pragma once
// Watches the screen's safe area every frame and tells every subscriber of the class-wide
// OnSafeAreaChanged (one list per App, shared by all detectors) the new one when it differs from
// the last this detector saw. A scene with SafeAreaPanels holds one detector.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/notification.h"

class SafeAreaDetection : public platform::Behaviour {
 public:
  struct Shared {
    platform::Notification<platform::Rect> OnSafeAreaChanged{"safe area changed"};
  };
  // Subscribe and unsubscribe through it.
  static platform::Notification<platform::Rect>& OnSafeAreaChanged(platform::App& app);

  // The last safe area this detector saw.
  platform::Rect _safeArea;

  void on_created() override;
  void on_update() override;
};
