#pragma once
// Fitting the phone's screen into the window, and the window into the display. Window and display
// positions are pixels from the top-left corner, y down; the phone's screen has its origin at the
// bottom-left corner, y up (screen pixels of any size: they are scaled).

#include <optional>
#include <vector>

#include "platform/core/math.h"

namespace platform {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// What a window manager adds around a window's inside (title bar, frame).
struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// Where the screen shows in a window of `width` x `height` pixels: in its proportions, as large
// as fits, centred. The bars either side of it stay black, whatever shape the user drags the
// window to.
PixelRect letterbox(Vec2 screen, int width, int height);

// Several phones' screens side by side, left to right, a gap of `gap` screen pixels between them,
// their bottoms in line: the size of the whole (in screen pixels) and where each shows in a window
// of `width` x `height` pixels, the whole letterboxed as one screen is. One screen is letterbox's.
Vec2 side_by_side_size(const std::vector<Vec2>& screens, float gap);
std::vector<PixelRect> side_by_side(const std::vector<Vec2>& screens, float gap, int width, int height);

// The window pixel at `point` as a point of the screen, or nullopt on the bars.
std::optional<Vec2> picture_to_screen(Vec2 point, const PixelRect& picture, Vec2 screen);
// The same for a finger that is down already: dragged off the picture, it stays at the nearest
// edge of the screen.
Vec2 picture_to_screen_clamped(Vec2 point, const PixelRect& picture, Vec2 screen);

// The window's first scale (window pixels per screen pixel): the screen within 90 % of the usable
// display area, and never larger than it is.
float first_scale(Vec2 screen, const PixelRect& usable);

// The window's inside for the screen at `scale`, made smaller where it does not fit the usable
// display area, centred where the window was (`before`) and moved as little as keeps it, borders
// and all, inside that area.
PixelRect place_window(Vec2 screen, float scale, const PixelRect& before, const PixelRect& usable, const Borders& borders);

}  // namespace platform
