#pragma once
// The phone's screen: logical size in pixels (origin bottom-left, y up), orientation, safe area
// and whether the platform counts as mobile. Set by the window, a script or a test.

#include <optional>

#include "platform/core/math.h"

namespace platform {

// Values as the platform numbers them.
enum class Orientation { portrait = 1, portrait_upside_down = 2, landscape_left = 3, landscape_right = 4 };

// Distances in pixels from the screen's edges that notches and rounded corners cover, taken with
// the phone held in portrait.
struct Insets {
  float top = 0.0f, bottom = 0.0f, left = 0.0f, right = 0.0f;
  bool operator==(const Insets&) const = default;
};

// A phone's notch at the top and its rounded corners at the bottom, as the window's N key and
// tests set them.
inline constexpr Insets kNotchInsets{.top = 130.0f, .bottom = 70.0f, .left = 0.0f, .right = 0.0f};

class Screen {
 public:
  // Width and height in the current orientation.
  int width() const;
  int height() const;
  Vec2 size() const { return {static_cast<float>(width()), static_cast<float>(height())}; }
  // The portrait size of the phone (1080 x 2340 unless set).
  void set_portrait_size(int width, int height);

  Orientation orientation() const { return orientation_; }
  void set_orientation(Orientation orientation);
  // An orientation set while app code runs (`*guard_depth` above 0, App::running_app_code) is
  // the app's request: kept, to the same value or not, until it is taken.
  void watch_app_code(const int* guard_depth) { guard_depth_ = guard_depth; }
  std::optional<Orientation> take_requested_orientation();
  bool landscape() const;

  // The part of the screen that nothing covers, in the current orientation.
  Rect safe_area() const;
  void set_safe_area_insets(Insets portrait_insets) { insets_ = portrait_insets; }
  // Sets the safe area as a rectangle of the current orientation.
  void set_safe_area(Rect area);
  Insets safe_area_insets() const { return insets_; }

  bool mobile() const { return mobile_; }
  void set_mobile(bool mobile) { mobile_ = mobile; }

 private:
  int portrait_width_ = 1080;
  int portrait_height_ = 2340;
  Orientation orientation_ = Orientation::portrait;
  const int* guard_depth_ = nullptr;
  std::optional<Orientation> requested_;
  Insets insets_;
  bool mobile_ = true;
};

}  // namespace platform
