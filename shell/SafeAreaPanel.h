#pragma once
// Fits its own rectangle into the screen's safe area when created, when enabled, and again each
// time the scene's SafeAreaDetection reports a change while the panel is enabled: it listens from
// its enable to its disable, and what changed meanwhile is caught up with when it is enabled again.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/notification.h"
#include "platform/ui/rect_transform.h"

class SafeAreaPanel : public platform::Behaviour {
 public:
  platform::Handle<platform::RectTransform> _rectTransform;

  // Anchors the own rectangle to `safeArea`, as fractions of the screen.
  void RefreshPanel(platform::Rect safeArea);

  void on_created() override;
  void on_enable() override;
  void on_disable() override;

 private:
  platform::Notification<platform::Rect>::Id subscription_ = 0;
};
