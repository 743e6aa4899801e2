/*
 * Compares the screen with the values last stored in the App's Shared and passes each difference
 * to the matching handler, which stores the new value before acting on it, so one change is
 * handled once. A helper enters the list and fits its child when created, and leaves the list when
 * destroyed.
 */
#include "shell/CanvasHelper.h"

#include <algorithm>

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/ui/safe_area.h"

using platform::Handle;

CanvasHelper::Shared& CanvasHelper::shared(platform::App& app) { return app.state<Shared>(); }

std::vector<Handle<CanvasHelper>>& CanvasHelper::helpers(platform::App& app) { return shared(app).helpers; }

platform::Notification<>& CanvasHelper::OnResolutionOrOrientationChanged(platform::App& app) {
  return shared(app).OnResolutionOrOrientationChanged;
}

void CanvasHelper::ApplySafeArea() {
  platform::RectTransform* area = safeAreaTransform.try_get();
  // A canvas without the child is left alone; this return also comes before canvas is
  // dereferenced.
  if (!area) return;
  const platform::Rect pixels = canvas->pixel_rect();
  const platform::Vec2 reference{pixels.width, pixels.height};
  const auto anchors = platform::safe_area_anchors(app().screen().safe_area(), reference);
  // No anchors means the canvas's size cannot serve as reference; the old anchors then stay and
  // only a warning is logged.
  if (!anchors) {
    app().log().warning(platform::unfit_reference_warning("The SafeArea of '" + node().path() + "'", reference));
    return;
  }
  area->anchor_min = anchors->min;
  area->anchor_max = anchors->max;
}

void CanvasHelper::OrientationChanged() {
  Shared& s = shared(app());
  s.lastOrientation = app().screen().orientation();
  // The resolution is stored here too, because a rotation usually swaps width and height:
  // on_update compares the resolution afterwards and would otherwise notify a second time for the
  // same turn.
  s.lastResolution = app().screen().size();
  s.OnResolutionOrOrientationChanged.notify();
}

void CanvasHelper::ResolutionChanged() {
  Shared& s = shared(app());
  s.lastResolution = app().screen().size();
  s.OnResolutionOrOrientationChanged.notify();
}

void CanvasHelper::SafeAreaChanged() {
  Shared& s = shared(app());
  s.lastSafeArea = app().screen().safe_area();
  // Over a copy: a helper's fit cannot change the list, but a failing one must not cut it short.
  const auto all = s.helpers;
  for (const Handle<CanvasHelper>& h : all)
    if (CanvasHelper* helper = h.try_get()) app().guarded(helper, "ApplySafeArea", [helper] { helper->ApplySafeArea(); });
}

void CanvasHelper::on_created() {
  Shared& s = shared(app());
  const Handle<CanvasHelper> self(this);
  // The search keeps a helper from being listed twice.
  if (std::find(s.helpers.begin(), s.helpers.end(), self) == s.helpers.end()) s.helpers.push_back(self);
  canvas = node().get_component<platform::Canvas>();
  rectTransform = node().get_component<platform::RectTransform>();
  platform::Node* child = node().find_child("SafeArea");
  safeAreaTransform = child ? child->get_component<platform::RectTransform>() : nullptr;
  // Only the first helper of an App takes these starting values. A later one must not overwrite
  // them, or a change not yet polled would be lost for the helpers already listed.
  if (!s.screenChangeVarsInitialized) {
    const platform::Screen& screen = app().screen();
    s.lastOrientation = screen.orientation();
    s.lastResolution = screen.size();
    s.lastSafeArea = screen.safe_area();
    s.screenChangeVarsInitialized = true;
  }
  ApplySafeArea();
}

void CanvasHelper::on_destroy() {
  auto& list = helpers(app());
  std::erase_if(list, [this](const Handle<CanvasHelper>& h) { return h.try_get() == this || h.empty(); });
}

void CanvasHelper::on_update() {
  Shared& s = shared(app());
  // Empty handles go first, so that the front entry is a live helper; a dead one left there would
  // match no helper and stop the polling for all.
  std::erase_if(s.helpers, [](const Handle<CanvasHelper>& h) { return h.empty(); });
  if (s.helpers.empty() || s.helpers.front().try_get() != this) return;
  const platform::Screen& screen = app().screen();
  if (screen.mobile() && screen.orientation() != s.lastOrientation) OrientationChanged();
  if (screen.safe_area() != s.lastSafeArea) SafeAreaChanged();
  if (s.lastResolution != screen.size()) ResolutionChanged();
}

namespace {
const platform::Registration<CanvasHelper> registration("CanvasHelper");
}  // namespace
