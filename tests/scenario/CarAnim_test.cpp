// CarAnim: the car frozen in the first frame of its controller's default state from its first
// frame on, "into" and "outo" each played from their start at speed 1 (also while the other plays),
// and nothing at all without a controller on its own node.

#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/sim/sim.h"
#include "scenario/CarAnim.h"

using namespace platform;

namespace {

// "Car" waits at x = 10; "into" drives it from 10 to 0 in 2 s, "outo" from 0 back to 10 in 2 s.
// "Bare" has a CarAnim and no controller, though its field names the car's.
const char* const kScene = R"({"nodes": [
  {"name": "Car", "components": [
    {"type": "Animator", "fields": {"layers": [{"defaultState": "start", "states": [
      {"name": "into", "tracks": [{"property": "position", "keys": [{"time": 0, "value": [10, 0, 0]}, {"time": 2, "value": [0, 0, 0]}]}]},
      {"name": "start", "tracks": [{"property": "position", "keys": [{"time": 0, "value": [10, 0, 0]}, {"time": 1, "value": [20, 0, 0]}]}]},
      {"name": "outo", "tracks": [{"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [10, 0, 0]}]}]}]}]}},
    {"type": "CarAnim"}]},
  {"name": "Bare", "components": [{"type": "CarAnim", "fields": {"Anim": "Car"}}]}]})";

struct CarAnimTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  void SetUp() override { phone.open_scene_json(kScene); }
  CarAnim& car_anim(const char* node = "Car") { return phone.component<CarAnim>(node); }
  Animator& anim() { return phone.component<Animator>("Car"); }
  float x() { return phone.node("Car").transform().local_position().x; }
};

}  // namespace

TEST_F(CarAnimTest, FromItsFirstFrameTheCarStandsFrozenInTheFirstFrameOfTheDefaultState) {
  sim.step(1);
  EXPECT_EQ(car_anim().Anim.try_get(), &anim());
  EXPECT_EQ(anim().speed(), 0.0f);
  sim.step(60);
  EXPECT_EQ(anim().current_state(), "start");
  EXPECT_FLOAT_EQ(x(), 10.0f) << "without the freeze it would be on its way to 20";
}

TEST_F(CarAnimTest, IntoAndOutoPlayTheirStateFromItsStartAtSpeedOne) {
  sim.step(1);
  car_anim().into();
  EXPECT_EQ(anim().speed(), 1.0f);
  sim.step(1);
  EXPECT_EQ(anim().current_state(), "into");
  EXPECT_FLOAT_EQ(x(), 10.0f) << "its first frame";
  sim.step(60);
  EXPECT_NEAR(x(), 5.0f, 1e-4f) << "a second of normal speed";
  sim.step(120);
  EXPECT_FLOAT_EQ(x(), 0.0f) << "held at its end";

  car_anim().outo();
  sim.step(61);
  EXPECT_EQ(anim().current_state(), "outo");
  EXPECT_NEAR(x(), 5.0f, 1e-4f);

  // Into while outo plays: from into's first frame, at speed 1 (also after something stopped it).
  anim().set_speed(0.0f);
  car_anim().into();
  sim.step(1);
  EXPECT_EQ(anim().current_state(), "into");
  EXPECT_FLOAT_EQ(anim().normalized_time(), 0.0f);
  EXPECT_FLOAT_EQ(x(), 10.0f);
  sim.step(30);
  EXPECT_NEAR(x(), 7.5f, 1e-4f);

  car_anim().into();
  sim.step(1);
  EXPECT_FLOAT_EQ(x(), 10.0f) << "calling it again restarts it";
}

TEST_F(CarAnimTest, WithoutAControllerOnItsOwnNodeIntoAndOutoDoNothing) {
  sim.step(1);
  EXPECT_FALSE(car_anim("Bare").Anim) << "fetched from its own node, whatever the file gave";
  car_anim("Bare").into();
  car_anim("Bare").outo();
  sim.step(30);
  EXPECT_EQ(anim().current_state(), "start") << "the car's controller is not Bare's";
  EXPECT_FLOAT_EQ(x(), 10.0f);
  for (const auto& line : phone.log().lines()) EXPECT_EQ(line.level, LogLevel::info) << line.text;
}
