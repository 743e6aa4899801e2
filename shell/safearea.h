#pragma once
// Fits its own rectangle into the screen's safe area once, when created, with the safe area of
// that moment; it never follows a later change (SafeAreaPanel and CanvasHelper do).

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

class safearea : public platform::Behaviour {
 public:
  platform::Handle<platform::RectTransform> rectTransform;
  // The working values of the fit.
  platform::Rect safeArea;
  platform::Vec2 minAnchor{0.0f}, maxAnchor{0.0f};

  void on_created() override;
};
