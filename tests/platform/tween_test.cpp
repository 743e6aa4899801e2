// Tweens: the eases at known points, a tween that ends on the frame whose game time reaches its
// duration with its end value exactly, the time scale holding it, two tweens on one widget (both
// run, the later started one's value shows), and a tween whose widget goes.

#include "platform/tween/tweens.h"

#include <gtest/gtest.h>

#include "platform/sim/sim.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

using namespace platform;

namespace {

struct EaseCase {
  TweenEase ease;
  float at[5];  // at 0, 0.25, 0.5, 0.75, 1
};

}  // namespace

TEST(Eases, KnownValues) {
  const EaseCase cases[] = {
      {TweenEase::linear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
      {TweenEase::out_quad, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
      // Penner's in-out back with the overshoot 1.70158: a tenth back before it goes, a tenth
      // beyond before it settles.
      {TweenEase::in_out_back, {0.0f, -0.0996818f, 0.5f, 1.0996818f, 1.0f}},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(ease_value(c.ease, i * 0.25f), c.at[i], 1e-6f) << "at " << i * 0.25f;
    EXPECT_EQ(ease_value(c.ease, -1.0f), 0.0f) << "clamped";
    EXPECT_EQ(ease_value(c.ease, 2.0f), 1.0f);
  }
}

struct Tweening : ::testing::Test {
  Sim sim{0.1};
  Sim::Phone& phone = sim.add_phone();
  void SetUp() override {
    phone.open_scene_json(R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Knob", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"color": [0, 0, 0, 1]}}]}]}]})");
    sim.step();
  }
  RectTransform& rect() { return phone.component<RectTransform>("Canvas/Knob"); }
  Image& image() { return phone.component<Image>("Canvas/Knob"); }
  float x() { return rect().anchored_position.x; }
};

TEST_F(Tweening, ATweenEndsExactlyOnTheFrameThatReachesItsDuration) {
  tween_anchored_position(rect(), {100.0f, -50.0f}, 0.3, TweenEase::linear);
  EXPECT_EQ(x(), 0.0f) << "it moves in the frames after its start";
  sim.step();
  EXPECT_NEAR(x(), 100.0f / 3, 1e-3f);
  EXPECT_NEAR(rect().anchored_position.y, -50.0f / 3, 1e-3f);
  sim.step();
  EXPECT_NEAR(x(), 200.0f / 3, 1e-3f);
  sim.step();  // three steps of 0.1 s reach 0.3 s, give or take a rounding
  EXPECT_EQ(rect().anchored_position, Vec2(100.0f, -50.0f));
  EXPECT_EQ(Tweens::of(phone.app()).running(), 0);
}

TEST_F(Tweening, ColoursTweenEveryChannelWithTheDefaultEase) {
  tween_color(image(), {1.0f, 0.5f, 0.0f, 0.0f}, 0.4);
  sim.step(2);  // half the time: out-quad is three quarters of the way
  const Color c = image().color();
  EXPECT_NEAR(c.r, 0.75f, 1e-5f);
  EXPECT_NEAR(c.g, 0.375f, 1e-5f);
  EXPECT_NEAR(c.b, 0.0f, 1e-5f);
  EXPECT_NEAR(c.a, 0.25f, 1e-5f);
  sim.step(2);
  EXPECT_EQ(image().color(), (Color{1.0f, 0.5f, 0.0f, 0.0f}));
}

TEST_F(Tweening, TheTimeScaleStretchesAndHoldsATween) {
  tween_anchored_position(rect(), {100.0f, 0.0f}, 1.0, TweenEase::linear);
  sim.step(5);
  EXPECT_NEAR(x(), 50.0f, 1e-3f);
  phone.app().clock().set_time_scale(0.0f);
  sim.step(20);
  EXPECT_NEAR(x(), 50.0f, 1e-3f);
  phone.app().clock().set_time_scale(0.5f);
  sim.step(2);
  EXPECT_NEAR(x(), 60.0f, 1e-3f);
}

TEST_F(Tweening, ALaterTweenDoesNotStopAnEarlierOneAndWinsWhileBothRun) {
  // The earlier goes to 100 over 2 s; the later, started at 0.5 s, back to 0 over 0.5 s.
  tween_anchored_position(rect(), {100.0f, 0.0f}, 2.0, TweenEase::linear);
  sim.step(5);
  EXPECT_NEAR(x(), 25.0f, 1e-3f);
  tween_anchored_position(rect(), {0.0f, 0.0f}, 0.5, TweenEase::linear);
  EXPECT_EQ(Tweens::of(phone.app()).running(), 2);
  sim.step(2);
  EXPECT_NEAR(x(), 15.0f, 1e-3f) << "the later one's value: from 25, two fifths of the way to 0";
  sim.step(3);
  EXPECT_EQ(x(), 0.0f) << "the later one ends, written after the earlier one";
  EXPECT_EQ(Tweens::of(phone.app()).running(), 1);
  sim.step();
  EXPECT_NEAR(x(), 55.0f, 1e-3f) << "the earlier one still runs and shows again";
  sim.step(9);
  EXPECT_EQ(x(), 100.0f);
}

TEST_F(Tweening, ATweenWhoseWidgetGoesEndsWithoutAWrite) {
  tween_color(image(), {1.0f, 1.0f, 1.0f, 1.0f}, 1.0);
  phone.app().destroy(phone.node("Canvas/Knob"));
  sim.step(2);
  EXPECT_EQ(Tweens::of(phone.app()).running(), 0);
  EXPECT_EQ(phone.try_node("Canvas/Knob"), nullptr);
}

TEST_F(Tweening, AZeroDurationPutsTheEndValueInTheNextFrame) {
  tween_anchored_position(rect(), {7.0f, 8.0f}, 0.0);
  sim.step();
  EXPECT_EQ(rect().anchored_position, Vec2(7.0f, 8.0f));
}
