#include "shell/SafeAreaPanel.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/ui/safe_area.h"
#include "shell/SafeAreaDetection.h"

void SafeAreaPanel::RefreshPanel(platform::Rect safeArea) {
  const platform::Vec2 screen = app().screen().size();
  const auto anchors = platform::safe_area_anchors(safeArea, screen);
  // Without usable anchors the rectangle keeps those it had, and a warning names the panel.
  if (!anchors) {
    app().log().warning(platform::unfit_reference_warning("The safe-area panel '" + node().path() + "'", screen));
    return;
  }
  _rectTransform->anchor_min = anchors->min;
  _rectTransform->anchor_max = anchors->max;
}

void SafeAreaPanel::on_created() {
  _rectTransform = node().get_component<platform::RectTransform>();
  RefreshPanel(app().screen().safe_area());
}

// A panel shown again fits the safe area of that moment: it may have missed changes while it was
// hidden (a layout copy hidden while the phone was turned and its safe area moved).
void SafeAreaPanel::on_enable() {
  RefreshPanel(app().screen().safe_area());
  subscription_ = SafeAreaDetection::OnSafeAreaChanged(app()).subscribe(*this, [this](platform::Rect area) { RefreshPanel(area); });
}

void SafeAreaPanel::on_disable() { SafeAreaDetection::OnSafeAreaChanged(app()).unsubscribe(subscription_); }

namespace {
const platform::Registration<SafeAreaPanel> registration("SafeAreaPanel", [](auto& t) {
  t.field("_rectTransform", &SafeAreaPanel::_rectTransform);
});
}  // namespace
