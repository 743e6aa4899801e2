#pragma once
// Keeps the "SafeArea" child of a canvas fitted to the screen's safe area. Every helper registers
// itself in the class-wide `helpers` (one list per App, kept across scene loads); only the first
// live one polls the screen each frame, so the cost stays that of one helper however many
// canvases there are. A change of the safe area refits every helper's child; a change of the
// orientation (on a mobile platform) or of the resolution raises OnResolutionOrOrientationChanged
// and refits nothing.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/notification.h"
#include "platform/services/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

class CanvasHelper : public platform::Behaviour {
 public:
  // Class-wide, one set per App, as it stands before any helper exists.
  struct Shared {
    std::vector<platform::Handle<CanvasHelper>> helpers;
    platform::Notification<> OnResolutionOrOrientationChanged{"resolution or orientation changed"};
    bool screenChangeVarsInitialized = false;
    platform::Orientation lastOrientation = platform::Orientation::landscape_left;
    platform::Vec2 lastResolution{0.0f, 0.0f};
    platform::Rect lastSafeArea;
  };
  static Shared& shared(platform::App& app);
  static std::vector<platform::Handle<CanvasHelper>>& helpers(platform::App& app);
  static platform::Notification<>& OnResolutionOrOrientationChanged(platform::App& app);

  platform::Handle<platform::Canvas> canvas;
  platform::Handle<platform::RectTransform> rectTransform;
  // The rectangle of the direct child named "SafeArea"; empty without one.
  platform::Handle<platform::RectTransform> safeAreaTransform;

  // Fits the "SafeArea" child to the safe area, as fractions of the canvas's pixel rectangle.
  void ApplySafeArea();
  void OrientationChanged();
  void ResolutionChanged();
  void SafeAreaChanged();

  void on_created() override;
  void on_update() override;
  void on_destroy() override;
};
