// The practice tools of scene "1", pressed through their widgets in the copy shown: the hint that
// shows once and gives way to Clear the floor, which removes the cones and pins put down; Remove the flag,
// which goes with it; and the three exercises, of which the one chosen stays.

#include <gtest/gtest.h>

#include "platform/ar/ar_session.h"
#include "platform/core/scene.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

struct PracticeTools : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  const std::string copy = "Canvas/Portrait/";

  void SetUp() override {
    phone.open_scene("1");
    sim.step();
    sim.step_seconds(1.5);
  }
  bool shown(const std::string& relative) { return phone.node(copy + relative).active_in_hierarchy(); }
  bool exists(const std::string& relative) { return phone.try_node(copy + relative) != nullptr; }
  int roots_named(const std::string& name) {
    int n = 0;
    for (const auto& root : app.scenes().current().roots()) n += root->name() == name;
    return n;
  }
};

}  // namespace

TEST_F(PracticeTools, TheHintShowsForFiveSecondsThenGivesWayToClearTheFloorForGood) {
  ASSERT_TRUE(shown("ShowHint"));
  EXPECT_FALSE(shown("ClearFloor")) << "Clear the floor waits for the hint";
  EXPECT_FALSE(shown("PracticeHint"));
  sim.tap_widget(phone, copy + "ShowHint");
  sim.step();
  EXPECT_TRUE(shown("PracticeHint"));
  EXPECT_FALSE(shown("ClearFloor"));
  sim.step_seconds(4.5);
  EXPECT_TRUE(shown("PracticeHint"));
  sim.step_seconds(1.0);
  EXPECT_FALSE(shown("PracticeHint"));
  EXPECT_TRUE(shown("ClearFloor"));
  EXPECT_FALSE(exists("ShowHint")) << "the hint is shown once: its button is tagged \"of\"";
}

TEST_F(PracticeTools, ClearTheFloorRemovesEveryConeAndPinPutDown) {
  sim.tap_widget(phone, copy + "ShowHint");
  sim.step_seconds(5.5);
  ASSERT_EQ(roots_named("TrafficCone"), 0) << "the press on the hint's button put nothing down";
  for (const Vec2 point : {Vec2{500.0f, 1100.0f}, Vec2{700.0f, 1000.0f}}) sim.tap(phone, point);
  sim.step();
  ASSERT_EQ(roots_named("TrafficCone"), 2);
  ASSERT_EQ(app.ar().anchors().size(), 2u);
  sim.tap_widget(phone, copy + "ClearFloor");
  sim.step();
  EXPECT_EQ(roots_named("TrafficCone"), 0);
  for (const auto& root : app.scenes().current().roots()) EXPECT_NE(root->name().rfind("Anchor ", 0), 0u) << root->name();
  EXPECT_TRUE(app.ar().anchors().empty()) << "the session lets go of the anchors whose pins went";
  EXPECT_EQ(roots_named("Flag"), 1) << "the flag is not put down by a tap";
  sim.tap(phone, {600.0f, 1050.0f});
  EXPECT_EQ(roots_named("TrafficCone"), 1) << "the floor takes cones again";
  EXPECT_EQ(app.ar().anchors().size(), 1u);
}

TEST_F(PracticeTools, RemoveTheFlagTakesItAwayAndItselfInBothCopies) {
  ASSERT_EQ(roots_named("Flag"), 1);
  sim.tap_widget(phone, copy + "RemoveFlag");
  sim.step();
  EXPECT_EQ(roots_named("Flag"), 0);
  for (const char* c : {"Canvas/Portrait/RemoveFlag", "Canvas/Landscape/RemoveFlag"})
    EXPECT_EQ(phone.try_node(c), nullptr) << c << ": there is no second flag to take away";
  EXPECT_FALSE(phone.logged(LogLevel::error, "failed"));
}

TEST_F(PracticeTools, ChoosingAnExerciseKeepsItAndHidesTheOtherTwo) {
  for (int chosen = 1; chosen <= 3; ++chosen) {
    SCOPED_TRACE(chosen);
    phone.open_scene("1");
    sim.step_seconds(1.0);
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(shown("Task" + std::to_string(i)));
    sim.tap_widget(phone, copy + "Task" + std::to_string(chosen) + "/Choose");
    sim.step();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(shown("Task" + std::to_string(i)), i == chosen) << "Task" << i;
  }
}
