// The window's geometry: the screen letterboxed in a window of any shape, mouse positions mapped
// through the letterbox, and the window kept on its display when the screen turns.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/desktop/window_fit.h"

using namespace platform;

namespace {

// The same screen upright and turned, about 0.46 and 2.17 wide for each unit of height.
const Vec2 kPortrait{1080, 2340};
const Vec2 kLandscape{2340, 1080};

// Whole pixels cannot hold the ratio exactly, so the tolerance grows as the picture shrinks. For
// 900 by 415 the ratio is 2.1687 against 2.1667, within 1.5 / 415 = 0.0036. The height must not be
// 0.
void expect_proportions(const PixelRect& r, Vec2 screen) {
  EXPECT_NEAR(static_cast<float>(r.width) / static_cast<float>(r.height), screen.x / screen.y,
              1.5f / static_cast<float>(std::min(r.width, r.height)));
}

}  // namespace

TEST(WindowFit, TheScreenIsLetterboxedInTheMiddleOfAnyWindow) {
  struct Case {
    Vec2 screen;
    int width, height;
    PixelRect picture;
  };
  // The tighter side sets the scale, and an odd pixel left over goes to the far bar. For 900 by
  // 600 the height gives 1080 * 600 / 2340 = 277 wide, and (900 - 277) / 2 = 311.5 becomes 311.
  // For 1000 by 3000 the width gives 2167 high, and 416.5 becomes 416.
  const Case cases[] = {
      {kPortrait, 425, 921, {0, 0, 425, 921}},        // the window's first shape: no bars
      {kPortrait, 900, 600, {311, 0, 277, 600}},      // wide: bars left and right
      {kPortrait, 1000, 3000, {0, 416, 1000, 2167}},  // tall: bars above and below
      {kLandscape, 900, 600, {0, 92, 900, 415}},
      {kPortrait, 0, 600, {}},  // minimised
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const PixelRect r = letterbox(c.screen, c.width, c.height);
    EXPECT_EQ(r, c.picture) << r.x << " " << r.y << " " << r.width << " " << r.height;
    // The minimised case yields an empty rectangle, whose proportions would divide by zero.
    if (r.width > 0) expect_proportions(r, c.screen);
  }
}

TEST(WindowFit, MousePositionsMapThroughTheLetterboxAndTheBarsAreNotTheScreen) {
  const PixelRect picture{311, 0, 277, 600};
  // One window pixel covers about 3.9 screen units, so a mapped position can be trusted no closer
  // than that.
  const float pixel = kPortrait.x / 277.0f;

  const auto top_left = picture_to_screen({311, 0}, picture, kPortrait);
  ASSERT_TRUE(top_left);
  EXPECT_NEAR(top_left->x, 0.0f, pixel);
  EXPECT_NEAR(top_left->y, kPortrait.y, pixel) << "window y runs down, the screen's up";
  // The last pixel inside the picture: 311 + 277 - 1 = 587 and 600 - 1 = 599.
  const auto bottom_right = picture_to_screen({587, 599}, picture, kPortrait);
  ASSERT_TRUE(bottom_right);
  EXPECT_NEAR(bottom_right->x, kPortrait.x, pixel);
  EXPECT_NEAR(bottom_right->y, 0.0f, pixel);
  const auto middle = picture_to_screen({449, 300}, picture, kPortrait);
  ASSERT_TRUE(middle);
  EXPECT_NEAR(middle->x, kPortrait.x / 2, pixel);
  EXPECT_NEAR(middle->y, kPortrait.y / 2, pixel);

  // Columns 310 and 588 are the first ones outside the picture on either side, which pins both
  // edges to the pixel; the other two points are corners of the window.
  for (Vec2 bar : {Vec2{310, 300}, Vec2{588, 300}, Vec2{0, 0}, Vec2{899, 599}}) {
    SCOPED_TRACE(to_string(bar));
    EXPECT_FALSE(picture_to_screen(bar, picture, kPortrait));
  }
  EXPECT_EQ(picture_to_screen_clamped({10, 300}, picture, kPortrait), *picture_to_screen({311, 300}, picture, kPortrait))
      << "a finger dragged onto the bar stays on the screen's edge";
  // Each axis is clamped by itself: x from 900 to 587, y from -50 to 0.
  EXPECT_EQ(picture_to_screen_clamped({900, -50}, picture, kPortrait), Vec2(bottom_right->x, top_left->y))
      << "off the top-right corner: the screen's top-right corner";
}

TEST(WindowFit, TheFirstWindowFitsTheDisplayAndIsNeverLargerThanTheScreen) {
  // Nine tenths of the display are used, and the tighter side decides. Upright that is the height,
  // 921.6 / 2340 = 0.39; turned, in the next check, it is the width, 1152 / 2340 = 0.49.
  EXPECT_NEAR(first_scale(kPortrait, {0, 0, 1280, 1024}), 0.9f * 1024 / 2340, 1e-6f);
  EXPECT_NEAR(first_scale(kLandscape, {0, 0, 1280, 1024}), 0.9f * 1280 / 2340, 1e-6f);
  // Nine tenths of this display would allow 2.43, so the cap of 1 takes effect.
  EXPECT_EQ(first_scale({400, 800}, {0, 0, 3840, 2160}), 1.0f);
}

TEST(WindowFit, ATurnKeepsTheScaleAndTheCentreAndStaysOnTheDisplay) {
  const PixelRect display{0, 0, 1280, 1024};
  // The scale of a window 425 wide: the long side then comes to 2340 * 425 / 1080 = 921.
  const float scale = 425.0f / 1080.0f;
  struct Case {
    const char* what;
    Vec2 screen;
    float scale;
    PixelRect before, usable;
    Borders borders;
    PixelRect after;
  };
  // First case: the centre 639.5, 511.5 less half of 921 by 425 gives 179, 299. Second: centring
  // gives x = 752, whose right edge would pass 1280, so x becomes 1280 - 921 = 359. Last: the
  // frame leaves 1920 - 4 = 1916 of width, hence 884 of height, and x starts at 1280 + 2.
  const Case cases[] = {
      {"in the middle: turns about its centre", kLandscape, scale, {427, 51, 425, 921}, display, {}, {179, 299, 921, 425}},
      {"near the right edge: moves in", kLandscape, scale, {1000, 51, 425, 921}, display, {}, {359, 299, 921, 425}},
      {"back to portrait: where it was", kPortrait, scale, {179, 299, 921, 425}, display, {}, {427, 51, 425, 921}},
      {"too large: scaled to fit a second display with a panel, title bar and frame", kLandscape, 1.0f,
       {1500, 100, 500, 1000}, {1280, 40, 1920, 1040}, {30, 2, 2, 2}, {1282, 158, 1916, 884}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PixelRect r = place_window(c.screen, c.scale, c.before, c.usable, c.borders);
    EXPECT_EQ(r, c.after) << r.x << " " << r.y << " " << r.width << " " << r.height;
    expect_proportions(r, c.screen);
    // The placed rectangle excludes the window's borders, so they are added on each side before
    // comparing with the usable area.
    EXPECT_GE(r.x - c.borders.left, c.usable.x);
    EXPECT_GE(r.y - c.borders.top, c.usable.y);
    EXPECT_LE(r.x + r.width + c.borders.right, c.usable.x + c.usable.width);
    EXPECT_LE(r.y + r.height + c.borders.bottom, c.usable.y + c.usable.height);
  }
}

TEST(WindowFit, TwoPhonesStandSideBySideInOneLetterbox) {
  const std::vector<Vec2> phones{kPortrait, kPortrait};
  // The gap is in screen units and scales with the phones: 1080 + 60 + 1080 = 2220.
  EXPECT_EQ(side_by_side_size(phones, 60.0f), Vec2(2220.0f, 2340.0f));
  // The window of the whole's proportions: no bars, the gap between the phones.
  const auto exact = side_by_side(phones, 60.0f, 444, 468);
  // The scale is 444 / 2220 = 0.2, so each phone is 216 wide, the gap 12, and the second starts at
  // 228.
  ASSERT_EQ(exact.size(), 2u);
  EXPECT_EQ(exact[0], (PixelRect{0, 0, 216, 468}));
  EXPECT_EQ(exact[1], (PixelRect{228, 0, 216, 468}));
  // A wide window: bars either side of the pair, the pair centred.
  const auto wide = side_by_side(phones, 60.0f, 1000, 468);
  // The height keeps the scale at 0.2, so the pair is 444 wide and (1000 - 444) / 2 = 278 is left
  // on each side.
  EXPECT_EQ(wide[0].x, 278);
  EXPECT_EQ(wide[1].x + wide[1].width, 722);
  // A portrait phone beside one in landscape: bottoms in line, the landscape one shorter.
  const auto mixed = side_by_side({kPortrait, kLandscape}, 60.0f, 348, 234);
  // The whole is 3480 by 2340, so the scale is 0.1. The turned phone is 108 high and, with y
  // running down, starts at 234 - 108 = 126.
  EXPECT_EQ(mixed[0], (PixelRect{0, 0, 108, 234}));
  EXPECT_EQ(mixed[1], (PixelRect{114, 126, 234, 108}));
  // One phone is the letterbox of its screen.
  EXPECT_EQ(side_by_side({kPortrait}, 60.0f, 900, 600).front(), letterbox(kPortrait, 900, 600));
  // Minimised: nothing shows.
  EXPECT_EQ(side_by_side(phones, 60.0f, 0, 600), std::vector<PixelRect>(2));
}

// The cast demo's broadcaster and three audiences in a row, left to right: a point of the window
// is on one phone's screen only, the one under it, and on none in a gap.
TEST(WindowFit, FourPhonesInARowEachTakeThePointsOverTheirScreen) {
  const std::vector<Vec2> phones(4, kPortrait);
  EXPECT_EQ(side_by_side_size(phones, 60.0f), Vec2(4 * 1080.0f + 3 * 60.0f, 2340.0f));
  const auto shown = side_by_side(phones, 60.0f, 900, 468);
  ASSERT_EQ(shown.size(), 4u);
  for (std::size_t i = 1; i < shown.size(); ++i) {
    EXPECT_GT(shown[i].x, shown[i - 1].x + shown[i - 1].width) << "a gap before phone " << i;
    EXPECT_EQ(shown[i].width, shown[0].width);
  }
  const auto owners = [&](Vec2 point) {
    std::vector<std::size_t> on;
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (picture_to_screen(point, shown[i], kPortrait)) on.push_back(i);
    return on;
  };
  const PixelRect third = shown[2];
  EXPECT_EQ(owners(Vec2(third.x + third.width * 0.5f, third.y + third.height * 0.25f)), std::vector<std::size_t>{2});
  const auto at = picture_to_screen(Vec2(third.x + third.width * 0.5f, third.y + third.height * 0.25f), third, kPortrait);
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->x, 540.0f, 3.0f);
  EXPECT_NEAR(at->y, 2340.0f * 0.75f, 6.0f) << "y up from the screen's bottom";
  EXPECT_TRUE(owners(Vec2(shown[3].x - 1.0f, third.y + 10.0f)).empty()) << "the gap before the last phone";
}
