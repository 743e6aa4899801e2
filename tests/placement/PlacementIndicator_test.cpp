// The placement indicator: hidden visual until the first plane hit, then on the plane under the
// truncated centre of the screen with the plane's pose; its last pose kept when nothing is hit.

#include "placement/PlacementIndicator.h"

#include "placement_fixture.h"

using namespace platform;

namespace {

// The tests open a scene with one indicator, let the device find planes, and compare the
// indicator's pose with a raycast of their own through the same screen point. The scene places the
// indicator at (9, 9, 9), away from the floor, so a pose that was never written is easy to tell.
struct IndicatorTest : PlacementScene {
  Node& indicator() { return phone.node("Indicator"); }
  Node& visual() { return phone.node("Indicator/Visual"); }
};

float apart(Vec3 a, Vec3 b) { return glm::length(a - b); }

}  // namespace

TEST_F(IndicatorTest, TheVisualIsChildZeroHiddenUntilAPlaneIsHitAndThePoseStaysMeanwhile) {
  open(R"({"type": "ArRaycastManager"})", kIndicator);
  sim.step();
  auto& behaviour = phone.component<PlacementIndicator>("Indicator");
  EXPECT_EQ(behaviour.visual.try_get(), &visual());
  // The raycast service sits on another node, so the indicator has to find it by itself.
  EXPECT_EQ(behaviour.rayManager.try_get(), &phone.component<ArRaycastManager>("AR Session Origin"));
  EXPECT_FALSE(visual().active_self());
  EXPECT_TRUE(phone.node("Indicator/Other").active_self()) << "only child 0 is the visual";
  sim.step_seconds(0.3);
  EXPECT_EQ(indicator().transform().position(), Vec3(9.0f)) << "no plane yet: the scene's pose";
  EXPECT_FALSE(visual().active_self());

  find_floor();
  // This is the screen point the indicator should aim at, cast again by the test to get the
  // expected pose.
  const auto hit = hits({540.0f, 1170.0f}, TrackableType::all_planes);
  ASSERT_FALSE(hit.empty());
  EXPECT_LT(apart(indicator().transform().position(), hit.front().pose.position), 1e-5f);
  EXPECT_NEAR(indicator().transform().position().y, 0.0f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(indicator().transform().rotation(), hit.front().pose.rotation)), 1.0f, 1e-6f);
  EXPECT_TRUE(visual().active_self());
}

TEST_F(IndicatorTest, ItTakesThePlanesOrientationNotOnlyItsHeight) {
  open(R"({"type": "ArRaycastManager"})", kIndicator);
  // Looking straight down at the crate's top, which is turned 30 degrees.
  app.device().set_pose({{-2.0f, 1.5f, -2.0f}, 0.0f, -89.0f});
  sim.step_seconds(1.2);
  // The crate's top lies at 0.5 and the floor at 0, so the height tells which plane was taken, and
  // the 30 degrees show that its rotation was taken too.
  EXPECT_NEAR(indicator().transform().position().y, 0.5f, 1e-4f) << "on the crate";
  EXPECT_NEAR(indicator().transform().local_euler().y, 30.0f, 0.01f);
}

TEST_F(IndicatorTest, OnAnOddScreenItAimsAtTheTruncatedCentre) {
  // Both sides are odd: 101 / 2 is 50.5 and 201 / 2 is 100.5, which truncate to (50, 100).
  app.screen().set_portrait_size(101, 201);
  open(R"({"type": "ArRaycastManager"})", kIndicator);
  find_floor();
  const Vec3 at = indicator().transform().position();
  const auto truncated = hits({50.0f, 100.0f}, TrackableType::all_planes);
  const auto exact = hits({50.5f, 100.5f}, TrackableType::all_planes);
  ASSERT_FALSE(truncated.empty());
  ASSERT_FALSE(exact.empty());
  EXPECT_LT(apart(at, truncated.front().pose.position), 1e-5f);
  // The half pixel must move the hit by more than a millimetre-sized 1e-3, or the test could not
  // tell the two centres apart.
  EXPECT_GT(apart(at, exact.front().pose.position), 1e-3f) << "(50, 100), not the true centre";
}

TEST_F(IndicatorTest, WithNothingUnderTheCentreItKeepsItsLastPoseAndItsVisual) {
  open(R"({"type": "ArRaycastManager"})", kIndicator);
  find_floor();
  ASSERT_TRUE(visual().active_self());
  // Up towards the ceiling, slowly enough to keep tracking, until the centre looks above the
  // horizon; then on up.
  int frames = 0;
  // The limit of 200 frames ends the loop even if the hits never stop, and the check for an empty
  // result below then fails.
  while (!hits({540.0f, 1170.0f}, TrackableType::all_planes).empty() && frames++ < 200) {
    app.device().turn(0.0f, 1.0f);
    sim.step();
  }
  // The loop stops at the first frame without a hit, so this is the pose from the last frame that
  // had one. Thirty more frames must leave it exactly equal, hence no tolerance.
  const Vec3 last = indicator().transform().position();
  for (int i = 0; i < 30; ++i) {
    app.device().turn(0.0f, 1.0f);
    sim.step();
  }
  EXPECT_TRUE(hits({540.0f, 1170.0f}, TrackableType::all_planes).empty());
  EXPECT_EQ(indicator().transform().position(), last);
  EXPECT_TRUE(visual().active_self()) << "it never hides its visual itself";
}

TEST_F(IndicatorTest, WithoutARaycastServiceItStaysAndSaysNothing) {
  open("", kIndicator);
  find_floor();
  EXPECT_EQ(indicator().transform().position(), Vec3(9.0f));
  EXPECT_FALSE(visual().active_self());
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}
