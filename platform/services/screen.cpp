#include "platform/services/screen.h"

#include <string>
#include <utility>

#include "platform/core/failure.h"

namespace platform {

void Screen::set_orientation(Orientation orientation) {
  orientation_ = orientation;
  if (guard_depth_ && *guard_depth_ > 0) {
    requested_ = orientation;
    locked_ = true;
  }
}

bool Screen::turn_phone(Orientation held) {
  if (held != Orientation::portrait && held != Orientation::landscape_left)
    throw Failure("the phone turns between portrait (1) and landscape-left (3) only, not to " +
                  std::to_string(static_cast<int>(held)));
  held_ = held;
  if (locked_) return false;
  if (hold_) {
    turned_while_held_ = true;
    return false;
  }
  orientation_ = held;
  return true;
}

void Screen::hold_orientation(bool hold) {
  hold_ = hold;
  if (hold_) return;
  if (turned_while_held_ && !locked_) orientation_ = held_;
  turned_while_held_ = false;
}

std::optional<Orientation> Screen::take_requested_orientation() { return std::exchange(requested_, std::nullopt); }

bool Screen::landscape() const {
  return orientation_ == Orientation::landscape_left || orientation_ == Orientation::landscape_right;
}

int Screen::width() const { return landscape() ? portrait_height_ : portrait_width_; }
int Screen::height() const { return landscape() ? portrait_width_ : portrait_height_; }

void Screen::set_portrait_size(int width, int height) {
  // Checked before either field is written, so a refused size leaves the old one in place.
  if (width <= 0 || height <= 0)
    throw Failure("a screen of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  portrait_width_ = width;
  portrait_height_ = height;
}

// Insets of the current orientation from the portrait ones. Turning the phone to landscape-left
// (a quarter turn counter-clockwise) brings its top edge to the left.
namespace {
Insets turned(Insets p, Orientation o) {
  switch (o) {
    case Orientation::portrait: return p;
    case Orientation::portrait_upside_down: return {p.bottom, p.top, p.right, p.left};
    case Orientation::landscape_left: return {p.right, p.left, p.top, p.bottom};
    case Orientation::landscape_right: return {p.left, p.right, p.bottom, p.top};
  }
  return p;
}
Insets unturned(Insets c, Orientation o) {
  switch (o) {
    case Orientation::portrait: return c;
    case Orientation::portrait_upside_down: return {c.bottom, c.top, c.right, c.left};
    case Orientation::landscape_left: return {c.left, c.right, c.bottom, c.top};
    case Orientation::landscape_right: return {c.right, c.left, c.top, c.bottom};
  }
  return c;
}
}  // namespace

// In landscape_left a 1080 x 2340 phone with portrait insets of 130 top and 70 bottom gets left
// 130 and right 70: {130, 0, 2140, 1080}.
Rect Screen::safe_area() const {
  const Insets i = turned(insets_, orientation_);
  const float w = static_cast<float>(width()), h = static_cast<float>(height());
  return {i.left, i.bottom, w - i.left - i.right, h - i.top - i.bottom};
}

// The area is read in the orientation set at this moment, so that has to be set first.
void Screen::set_safe_area(Rect area) {
  const float w = static_cast<float>(width()), h = static_cast<float>(height());
  const Insets current{h - (area.y + area.height), area.y, area.x, w - (area.x + area.width)};
  insets_ = unturned(current, orientation_);
}

}  // namespace platform
