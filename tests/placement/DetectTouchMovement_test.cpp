// The two-finger twist: the direction of the finger line, its change between frames (wrapping
// across straight up, the same sign whichever side finger 1 is on), and the node's turn.

#include <gtest/gtest.h>

#include <cmath>

#include "placement/DetectTouchMovement.h"
#include "touch_fixture.h"

using namespace platform;

namespace {

// The twist is checked in three layers: Angle for one finger line, Calculate for the change
// between two frames, and the component that turns its node by that change. Expected turns are
// multiplied by the component's own ratio, so they stay right when the ratio is changed.
constexpr float kGain = DetectTouchMovement::pinchTurnRatio;

// The point `radius` pixels from `from` in the direction `degrees` counter-clockwise from up.
Vec2 towards(Vec2 from, float degrees, float radius = 200.0f) {
  const float r = glm::radians(degrees);
  // This is the inverse of Angle: 90 degrees gives (-1, 0) times the radius, a point to the left,
  // and 270 gives one to the right.
  return from + radius * Vec2(-std::sin(r), std::cos(r));
}

}  // namespace

TEST(Angle, IsTheCounterClockwiseDirectionFromUp) {
  const struct {
    Vec2 to;
    float degrees;
  } cases[] = {{{0, 1}, 0}, {{-1, 0}, 90}, {{0, -1}, 180}, {{1, 0}, 270}, {{-3, 3}, 45}, {{3, 3}, 315}, {{0, 0}, 0}};
  const Vec2 at{500, 700};
  // The offset is scaled by 100 pixels, so {-3, 3} puts the second finger at (200, 1000), up and
  // to the left, which is 45 degrees.
  for (const auto& c : cases)
    EXPECT_NEAR(DetectTouchMovement::Angle(at, at + c.to * 100.0f), c.degrees, 1e-4f) << to_string(c.to);
  EXPECT_EQ(DetectTouchMovement::Angle(at, at), 0.0f) << "both fingers on one pixel";
  // The line leans right of straight up by about 6e-9 degrees. Just under 360 by arithmetic, that
  // rounds to 360 as a float, and the result must still stay below 360.
  const float hair = DetectTouchMovement::Angle({0, 0}, {1e-6f, 1e4f});
  EXPECT_TRUE(hair >= 0.0f && hair < 360.0f) << hair;
}

TEST(Calculate, TheSameTwistGivesTheSameTurnWhereverTheFingersAre) {
  // A counter-clockwise twist of 20 degrees of the line from finger 0 to finger 1.
  const struct {
    const char* name;
    float from, to;
    bool finger0_moves;  // turning the line about finger 1 instead
  } cases[] = {
      {"finger 1 to the right", 270, 290, false},
      {"finger 1 to the left", 90, 110, false},
      {"across straight up, 350 to 10", 350, 10, false},
      {"finger 0 moving, finger 1 to the right", 270, 290, true},
      {"finger 0 moving, finger 1 to the left", 90, 110, true},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each case keeps the fingers and the stored angle of one case out of the
    // next.
    TouchFixture f("");
    const Vec2 fixed = f.centre();
    if (c.finger0_moves)
      // Finger 0 sits opposite the line's direction from finger 1.
      f.two_fingers(towards(fixed, c.from + 180), fixed, towards(fixed, c.to + 180), fixed);
    else
      f.two_fingers(fixed, towards(fixed, c.from), fixed, towards(fixed, c.to));
    DetectTouchMovement::Calculate(f.phone.app());
    // From 350 to 10 the plain difference is -340, which has to wrap to +20 like the other cases.
    EXPECT_NEAR(DetectTouchMovement::turnAngleDelta(f.phone.app()), 20.0f * kGain, 1e-3f) << c.name;
    EXPECT_NEAR(DetectTouchMovement::turnAngle(f.phone.app()), std::fmod(c.to, 360.0f), 1e-3f) << c.name;
  }
}

TEST(Calculate, StillFingersOrAnythingButTwoGiveNoTwist) {
  TouchFixture f("");
  App& app = f.phone.app();
  // Whole pixels: the moves below keep the finger line exactly as it was.
  const Vec2 c = f.centre();
  const Vec2 right = c + Vec2(200, 0);
  f.two_fingers(c, right, c, right);
  // Values other than zero are put in first, so the zeros below prove that Calculate clears what
  // an earlier frame left.
  DetectTouchMovement::turnAngle(app) = 5;
  DetectTouchMovement::turnAngleDelta(app) = 5;
  DetectTouchMovement::Calculate(app);
  EXPECT_EQ(DetectTouchMovement::turnAngle(app), 0.0f) << "neither finger moved";
  EXPECT_EQ(DetectTouchMovement::turnAngleDelta(app), 0.0f);

  // Both fingers shift by the same (30, 30), so the line between them stays (200, 0).
  f.phone.touch_move(0, c + Vec2(30, 30));
  f.phone.touch_move(1, right + Vec2(30, 30));
  f.sim.step();
  DetectTouchMovement::Calculate(app);
  EXPECT_EQ(DetectTouchMovement::turnAngleDelta(app), 0.0f) << "both moved along: the line kept its direction";

  // Finger 1 moves far enough to turn the line in this same frame, so the zero can come only from
  // the third finger.
  f.phone.touch_down(2, c + Vec2(0, 300));
  f.phone.touch_move(1, towards(c, 300));
  f.sim.step();
  DetectTouchMovement::Calculate(app);
  EXPECT_EQ(DetectTouchMovement::turnAngleDelta(app), 0.0f) << "three fingers";
}

TEST(DetectTouchMovement, ACounterClockwiseTwistTurnsEveryCarrierCounterClockwiseSeenFromAbove) {
  TouchFixture f(R"(
    {"name": "Model", "components": [{"type": "DetectTouchMovement"}]},
    {"name": "Other", "rotation": [0, 90, 0], "components": [{"type": "DetectTouchMovement"}]})");
  const Quat other_before = f.phone.node("Other").transform().rotation();
  const Vec2 c = f.centre();
  // Calculate is not called here: the components do it themselves during these frames, for a twist
  // of 30 degrees.
  f.two_fingers(c, towards(c, 270), c, towards(c, 300));

  // Two components run in the same frame, yet each node is expected to turn by one twist, not by a
  // doubled one.
  const Quat turn = glm::angleAxis(glm::radians(30.0f * kGain), kUp);
  const Transform& model = f.phone.node("Model").transform();
  EXPECT_NEAR(glm::dot(model.rotation(), turn), 1.0f, 1e-5f);
  const Vec3 right = model.rotation() * kRight;
  EXPECT_LT(right.z, 0.0f) << "its right side went forward (-z): counter-clockwise seen from above";
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::abs(glm::dot(f.phone.node("Other").transform().rotation(), other_before * turn)), 1.0f, 1e-5f)
      << "the other node turned by the same, about its own up";

  const Quat held = model.rotation();
  // A change left over from the twist would go on turning the node in each of these three frames.
  f.sim.step(3);
  EXPECT_NEAR(std::abs(glm::dot(model.rotation(), held)), 1.0f, 1e-6f) << "held still: no more turning";
}
