/*
 * Turns a rectangle in pixels into fractional anchors and words the warning for a reference that
 * cannot be divided by.
 */
#include "platform/ui/safe_area.h"

#include <cmath>

namespace platform {

std::optional<Anchors> safe_area_anchors(Rect area, Vec2 reference) {
  const auto usable = [](float v) { return std::isfinite(v) && v > 0.0f; };
  if (!usable(reference.x) || !usable(reference.y)) return std::nullopt;
  // For example, a 1000 x 1800 area at (0, 100) in a 1000 x 2000 reference gives min (0, 0.05) and
  // max (1, 0.95).
  return Anchors{{area.x / reference.x, area.y / reference.y},
                 {(area.x + area.width) / reference.x, (area.y + area.height) / reference.y}};
}

std::string unfit_reference_warning(const std::string& what, Vec2 reference) {
  return what + " keeps its anchors: its reference is " + to_text(reference.x) + " x " + to_text(reference.y) +
         " pixels, which has no area to fit the safe area into";
}

}  // namespace platform
