// The collision swap: a car driven into a node tagged "obstacle" hides the intact car and its wheel
// hub and shows the crashed one, with "hit detected", as often as it hits; anything else it meets
// changes nothing; resting against the obstacle raises nothing new. In the shipped car models an
// animation that brings the car to where it stands has it hit.

#include "scenario/collide.h"
#include "scenario/CarAnim.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sim/sim.h"

using namespace platform;

namespace {

// A post at the origin, and a car 4 long in x whose front meets the post when it is at x = 2.15.
const char* kCrash = R"({"nodes": [
  {"name": "Post", "tag": "obstacle", "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 5, 0.3], "center": [0, 2.5, 0]}}]},
  {"name": "Car", "position": [6, 0, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [4, 1.4, 1.8], "center": [0, 0.7, 0]}},
    {"type": "collide", "fields": {"newcar": "Car/Intact", "oldcar": "Car/Crashed", "wheelhub": "Car/Hub"}}],
   "children": [{"name": "Intact"}, {"name": "Crashed", "active": false}, {"name": "Hub"}]}
]})";

int lines_reading(const Sim::Phone& phone, const std::string& text) {
  const auto lines = phone.lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

struct Swap : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  void SetUp() override {
    phone.open_scene_json(kCrash);
    sim.step();
  }
  // Moves the car to x over `frames` frames, as an animation does.
  void drive(float to, int frames = 10) {
    Transform& t = phone.node("Car").transform();
    const float from = t.position().x;
    for (int i = 1; i <= frames; ++i) {
      t.set_position({from + (to - from) * static_cast<float>(i) / static_cast<float>(frames), 0, 0});
      sim.step();
    }
  }
  bool crashed() {
    return !phone.node("Car/Intact").active_self() && phone.node("Car/Crashed").active_self() &&
           !phone.node("Car/Hub").active_self();
  }
};

}  // namespace

TEST_F(Swap, TheCarThatHitsTheObstacleIsSwappedOnceForEachHitAndRestingAgainstItIsNoHit) {
  drive(2.3f);
  EXPECT_EQ(lines_reading(phone, "hit detected"), 0) << "not there yet";
  EXPECT_TRUE(phone.node("Car/Intact").active_self());
  drive(2.1f, 2);
  EXPECT_EQ(lines_reading(phone, "hit detected"), 1);
  EXPECT_TRUE(crashed());
  // Still driven (its pose written every frame), pressed on a little, then left standing.
  drive(2.1f);
  drive(2.0f);
  sim.step(30);
  EXPECT_EQ(lines_reading(phone, "hit detected"), 1) << "a pair that keeps touching raises nothing";

  drive(6.0f);
  drive(2.1f);
  EXPECT_EQ(lines_reading(phone, "hit detected"), 2) << "backed off and driven in again";
  EXPECT_TRUE(crashed()) << "the same three settings again";
  EXPECT_FALSE(phone.logged(LogLevel::error, ""));
}

TEST_F(Swap, ANodeNotTaggedObstacleIsIgnoredWithoutALine) {
  for (const char* tag : {"", "wall", "Obstacle", "obstacle ", "obstacles"}) {
    SCOPED_TRACE(std::string("tag '") + tag + "'");
    phone.node("Post").set_tag(tag);
    drive(2.1f);
    EXPECT_FALSE(phone.logged("hit detected"));
    EXPECT_TRUE(phone.node("Car/Intact").active_self());
    EXPECT_FALSE(phone.node("Car/Crashed").active_self());
    EXPECT_TRUE(phone.node("Car/Hub").active_self());
    drive(6.0f);
  }
}

namespace {

struct CarModel {
  const char* file;
  const char* root;
};

void PrintTo(const CarModel& m, std::ostream* os) { *os << m.root; }

class ShippedCrash : public ::testing::TestWithParam<CarModel> {};

}  // namespace

TEST_P(ShippedCrash, TheCarBroughtToWhereItStandsHitsAndTheWreckShowsInPlaceOfTheIntactCar) {
  Sim sim;
  auto& phone = sim.add_phone();
  App& app = phone.app();
  Node& model = app.instantiate(app.template_file(GetParam().file), {0, 0, 0}, identity_rotation());
  Node& car = *model.find_descendant("Car");
  const auto shown = [&](const char* path) { return model.find_descendant(path)->active_self(); };
  sim.step();
  // It stands against what it hit from the start: placing, moving and scaling the whole model
  // moves both together, which is no hit.
  model.transform().set_pose({1.5f, 0, -2}, rotation_from_euler({0, 40, 0}));
  sim.step();
  model.transform().set_local_scale(Vec3(0.6f));
  sim.step(3);
  EXPECT_FALSE(phone.logged("hit detected"));

  // The car stands back from what it hits until its animation drives it there.
  car.get_component<CarAnim>()->into();
  sim.step_seconds(2.5);
  EXPECT_EQ(phone.log().count("hit detected"), 1);
  EXPECT_FALSE(shown("Car/Default")) << "the intact car";
  EXPECT_TRUE(shown("Car/Crashed"));
  EXPECT_EQ(model.find_descendant("Car/Crashed/Wreck")->transform().local_scale(), Vec3(0.3f)) << "at the shown scale";
  EXPECT_FALSE(shown("Car/FrontCrash")) << "the wreck stands in its place";
  sim.step(30);
  EXPECT_EQ(phone.log().count("hit detected"), 1);
  EXPECT_FALSE(phone.logged(LogLevel::error, ""));
}

INSTANTIATE_TEST_SUITE_P(Models, ShippedCrash,
                         ::testing::Values(CarModel{"templates/single_car_crash.json", "SingleCarCrash"},
                                           CarModel{"templates/double_car_crash.json", "DoubleCarCrash"},
                                           CarModel{"templates/car_wall_crash.json", "CarWallCrash"}),
                         [](const auto& info) { return std::string(info.param.root); });
