/*
 * Works out where phone screens show in a window, where a mouse position falls on them, and how
 * large and where the window itself opens. The base is letterbox; side_by_side splits its
 * rectangle among several screens, and the picture_to_screen pair turns window points back through
 * such a rectangle, so both directions must be given the same screen size. Sizes are computed in
 * float and rounded at the end. An all-zero rectangle stands for nothing to show, and no state is
 * kept between calls.
 */
#include "platform/desktop/window_fit.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

int whole(float v) { return static_cast<int>(std::lround(v)); }

// Into [low, high]; at `low` when the range is empty (a window larger than the display shows its
// top-left corner, where its title bar is).
int kept_within(int v, int low, int high) { return high < low ? low : std::clamp(v, low, high); }

// Divides by the picture's size, so callers must rule out an empty picture first. With a picture
// at x 300, 400 wide, and a screen 400 wide, window pixel 300 maps to 0.5 and pixel 699 to 399.5.
Vec2 through(Vec2 point, const PixelRect& picture, Vec2 screen) {
  // A window pixel's centre, so that the picture's first and last pixels map inside the screen.
  const float u = (point.x + 0.5f - static_cast<float>(picture.x)) / static_cast<float>(picture.width);
  const float v = (point.y + 0.5f - static_cast<float>(picture.y)) / static_cast<float>(picture.height);
  return {u * screen.x, (1.0f - v) * screen.y};
}

}  // namespace

PixelRect letterbox(Vec2 screen, int width, int height) {
  if (width <= 0 || height <= 0 || screen.x <= 0 || screen.y <= 0) return {};
  const float scale = std::min(static_cast<float>(width) / screen.x, static_cast<float>(height) / screen.y);
  // At least one pixel, so that a very thin screen doesn't round to an empty picture; at most the
  // window, whatever the rounding does.
  const int w = std::clamp(whole(screen.x * scale), 1, width);
  const int h = std::clamp(whole(screen.y * scale), 1, height);
  return {(width - w) / 2, (height - h) / 2, w, h};
}

Vec2 side_by_side_size(const std::vector<Vec2>& screens, float gap) {
  Vec2 size{0.0f};
  for (std::size_t i = 0; i < screens.size(); ++i) {
    size.x += screens[i].x + (i ? gap : 0.0f);
    size.y = std::max(size.y, screens[i].y);
  }
  return size;
}

std::vector<PixelRect> side_by_side(const std::vector<Vec2>& screens, float gap, int width, int height) {
  const Vec2 all = side_by_side_size(screens, gap);
  const PixelRect box = letterbox(all, width, height);
  if (screens.size() == 1) return {box};
  std::vector<PixelRect> out;
  // Still one rectangle per screen, so that results can be indexed by screen; returning here also
  // avoids dividing by a zero total width.
  if (box.width == 0) return std::vector<PixelRect>(screens.size());
  const float scale = static_cast<float>(box.width) / all.x;
  float left = 0.0f;
  for (const Vec2& screen : screens) {
    // Each left edge is rounded from the running position in screen pixels, so rounding errors
    // don't add up. Screens 100x200 and 100x150 with gap 20 in a 440x400 window get scale 2: the
    // second starts at x 240 and y 100, its bottom level with the first's.
    const int x = box.x + whole(left * scale), w = std::max(1, whole(screen.x * scale));
    const int h = std::max(1, whole(screen.y * scale));
    out.push_back({x, box.y + box.height - h, w, h});
    left += screen.x + gap;
  }
  return out;
}

std::optional<Vec2> picture_to_screen(Vec2 point, const PixelRect& picture, Vec2 screen) {
  const bool inside = point.x >= static_cast<float>(picture.x) && point.x < static_cast<float>(picture.x + picture.width) &&
                      point.y >= static_cast<float>(picture.y) && point.y < static_cast<float>(picture.y + picture.height);
  if (!inside) return std::nullopt;
  return through(point, picture, screen);
}

Vec2 picture_to_screen_clamped(Vec2 point, const PixelRect& picture, Vec2 screen) {
  if (picture.width <= 0 || picture.height <= 0) return {0.0f, 0.0f};
  const Vec2 on{std::clamp(point.x, static_cast<float>(picture.x), static_cast<float>(picture.x + picture.width - 1)),
                std::clamp(point.y, static_cast<float>(picture.y), static_cast<float>(picture.y + picture.height - 1))};
  return through(on, picture, screen);
}

float first_scale(Vec2 screen, const PixelRect& usable) {
  return std::min({1.0f, 0.9f * static_cast<float>(usable.width) / screen.x, 0.9f * static_cast<float>(usable.height) / screen.y});
}

PixelRect place_window(Vec2 screen, float scale, const PixelRect& before, const PixelRect& usable, const Borders& borders) {
  const float room_w = static_cast<float>(usable.width - borders.left - borders.right);
  const float room_h = static_cast<float>(usable.height - borders.top - borders.bottom);
  // Only ever shrinks the asked scale; both sides share the factor, which keeps the proportions.
  const float s = std::min({scale, room_w / screen.x, room_h / screen.y});
  PixelRect out;
  out.width = std::max(1, whole(screen.x * s));
  out.height = std::max(1, whole(screen.y * s));
  const float cx = static_cast<float>(before.x) + static_cast<float>(before.width) / 2.0f;
  const float cy = static_cast<float>(before.y) + static_cast<float>(before.height) / 2.0f;
  // Turning a 400x800 window at (100, 100) to 800x400 keeps the centre (300, 500), which gives x
  // -100; on a borderless display starting at 0 that becomes 0.
  out.x = kept_within(whole(cx - static_cast<float>(out.width) / 2.0f), usable.x + borders.left,
                      usable.x + usable.width - borders.right - out.width);
  out.y = kept_within(whole(cy - static_cast<float>(out.height) / 2.0f), usable.y + borders.top,
                      usable.y + usable.height - borders.bottom - out.height);
  return out;
}

}  // namespace platform
