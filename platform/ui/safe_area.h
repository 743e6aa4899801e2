#pragma once
// Fitting a panel into the screen's safe area: the anchors that make a rectangle cover `area`
// (screen pixels, origin bottom-left) inside a parent of `reference` pixels, as fractions of it,
// divided in 32-bit floats.

#include <optional>
#include <string>

#include "platform/core/math.h"

namespace platform {

struct Anchors {
  Vec2 min{0.0f};
  Vec2 max{1.0f};
};

// nullopt when the reference has no area (a width or height of 0, or not a number): the
// division would give no anchors at all, and a panel had better keep the ones it has.
std::optional<Anchors> safe_area_anchors(Rect area, Vec2 reference);

// The warning for that case: "<what> keeps its anchors: its reference is 0 x 2340 pixels".
std::string unfit_reference_warning(const std::string& what, Vec2 reference);

}  // namespace platform
