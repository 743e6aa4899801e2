/*
 * Turns the screen's safe area into anchors for the node's own rectangle, and logs a warning
 * instead when no anchors can be had.
 */
#include "shell/safearea.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/ui/safe_area.h"

void safearea::on_created() {
  // Replaces whatever the field held: the fit applies to this node's own rectangle.
  rectTransform = node().get_component<platform::RectTransform>();
  const platform::Screen& screen = app().screen();
  safeArea = screen.safe_area();
  const auto anchors = platform::safe_area_anchors(safeArea, screen.size());
  if (!anchors) {
    app().log().warning(platform::unfit_reference_warning("The safe area of '" + node().path() + "'", screen.size()));
    // The rectangle keeps its anchors, while safeArea already holds the area that did not fit.
    return;
  }
  minAnchor = anchors->min;
  maxAnchor = anchors->max;
  rectTransform->anchor_min = minAnchor;
  rectTransform->anchor_max = maxAnchor;
}

namespace {
const platform::Registration<safearea> registration("safearea", [](auto& t) {
  t.field("rectTransform", &safearea::rectTransform);
  t.field("safeArea", &safearea::safeArea);
  t.field("minAnchor", &safearea::minAnchor);
  t.field("maxAnchor", &safearea::maxAnchor);
});
}  // namespace
