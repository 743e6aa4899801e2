#pragma once
// The phone's screen: logical size in pixels (origin bottom-left, y up), orientation, safe area
// and whether the platform counts as mobile. Set by the window, a script or a test.
//
// The screen's orientation follows the way the user holds the phone (`turn_phone`) until app code
// sets one: from then on, for the rest of the run, the app's orientation holds and turning the
// phone leaves the screen as it is (the lock of a phone app that sets its orientation). App code
// may also hold the screen as it is for a while (hold_orientation): the turns meanwhile leave it,
// and when it lets go the screen follows the phone as it is held then.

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
  // Sets the screen directly. An orientation set while app code runs (`*guard_depth` above 0,
  // App::running_app_code) is the app's request: kept, to the same value or not, until it is
  // taken, and it locks the screen against the user's turns of the phone for the rest of the run.
  // Set from outside app code (a test, a script's `set_orientation`) it neither asks nor locks.
  void set_orientation(Orientation orientation);
  void watch_app_code(const int* guard_depth) { guard_depth_ = guard_depth; }
  std::optional<Orientation> take_requested_orientation();
  bool landscape() const;

  // The user turns the phone to be held in portrait or landscape-left, the two orientations the
  // app uses (Failure for the others). The screen turns with it unless the app has locked it;
  // returns whether the screen follows.
  bool turn_phone(Orientation held);
  // How the phone is held (portrait unless turned).
  Orientation held() const { return held_; }
  // Whether app code has set an orientation in this run.
  bool orientation_locked() const { return locked_; }
  // Holds the screen as it is (true) against the user's turns, or lets it go (false): when the
  // phone was turned meanwhile, the screen then turns to the way it is held, unless the app has
  // locked it. Not a count: one
  // letting go ends every hold.
  void hold_orientation(bool hold);
  bool orientation_held() const { return hold_; }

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
  Orientation held_ = Orientation::portrait;
  bool locked_ = false;
  bool hold_ = false;
  bool turned_while_held_ = false;
  const int* guard_depth_ = nullptr;
  std::optional<Orientation> requested_;
  Insets insets_;
  bool mobile_ = true;
};

}  // namespace platform
