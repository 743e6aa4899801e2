// The spawner: models created at the indicator's pose when a button is pressed, the scene node of
// slot 1 moved there, and the reset of every placed model to the indicator with scale (1, 1, 1).

#include "placement/ObjectSpawner.h"

#include "placement_fixture.h"
#include "placement/PlacementIndicator.h"

using namespace platform;

namespace {

// The scene holds a spawner with five filled template slots, a switched-off node named Scenario,
// and the indicator whose pose the models take. Tests press a button by calling the spawner's
// method directly, then compare the result with the indicator's pose at that moment.
struct SpawnerTest : PlacementScene {
  void SetUp() override {
    open(R"({"type": "ArRaycastManager"})",
         std::string(kIndicator) + R"(,
         {"name": "Spawner", "components": [{"type": "ObjectSpawner", "fields": {
           "objectToInstantiate1": {"template": "Car"}, "objectToInstantiate2": {"template": "Truck"},
           "objectToInstantiate3": {"template": "Bus"}, "objectToInstantiate4": {"template": "Van"},
           "objectToInstantiate5": {"template": "Bike"}}}]},
         {"name": "Scenario", "active": false, "scale": [3, 3, 3], "children": [{"name": "Crash"}]})");
    // The floor is found first and the indicator turned afterwards, because the indicator takes
    // the plane's pose again in frames with a hit. A test that steps the simulation before
    // pressing a button would lose the 35 degrees.
    find_floor();
    // The indicator turned, so that rotations tell.
    indicator().transform().set_rotation(glm::angleAxis(glm::radians(35.0f), kUp));
  }
  Node& indicator() { return phone.node("Indicator"); }
  ObjectSpawner& spawner() { return phone.component<ObjectSpawner>("Spawner"); }
  void expect_at_indicator(const Node& n) {
    EXPECT_LT(glm::length(n.transform().position() - indicator().transform().position()), 1e-5f) << n.name();
    // The absolute value accepts a quaternion and its negative, which describe the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(n.transform().rotation(), indicator().transform().rotation())), 1.0f, 1e-6f)
        << n.name();
  }
};

}  // namespace

TEST_F(SpawnerTest, ItFindsTheIndicatorOnItsFirstFrame) {
  EXPECT_EQ(spawner().placementIndicator.try_get(), &phone.component<PlacementIndicator>("Indicator"));
}

TEST_F(SpawnerTest, EachCreatingButtonMakesItsSlotsModelAtTheIndicatorWithTheTemplatesScale) {
  struct Case {
    // Pointers to the button methods let one loop press them all. Activate4 is left out because it
    // creates nothing and has its own test.
    void (ObjectSpawner::*press)();
    const char* model;
    Vec3 scale;
  };
  const Case cases[] = {
      {&ObjectSpawner::Activate1, "Car", Vec3(2.0f)},  {&ObjectSpawner::Activate2, "Truck", Vec3(1.0f)},
      {&ObjectSpawner::Activate3, "Bus", Vec3(1.0f)},  {&ObjectSpawner::Activate5, "Van", Vec3(1.0f)},
      {&ObjectSpawner::Activate6, "Bike", Vec3(1.0f)},
  };
  for (const Case& c : cases) {
    (spawner().*c.press)();
    // objectToSpawn refers to the model made last, so it must be read before the next press
    // replaces it.
    Node* made = spawner().objectToSpawn.try_get();
    ASSERT_NE(made, nullptr) << c.model;
    EXPECT_EQ(made->name(), c.model) << "Activate5 takes slot 4, Activate6 slot 5";
    // A model is a root of the scene and not a child of the indicator, so it stays put when the
    // indicator moves on.
    EXPECT_EQ(made->parent(), nullptr) << c.model;
    EXPECT_EQ(made->transform().local_scale(), c.scale) << c.model;
    expect_at_indicator(*made);
  }
  (spawner().*cases[0].press)();
  EXPECT_EQ(nodes_named("Car"), 2u) << "each press makes one more; earlier ones stay";
}

TEST_F(SpawnerTest, Activate4MovesTheSceneNodeOfSlotOneAndCreatesNothing) {
  // A model is made first so that objectToSpawn refers to something, and the last check can show
  // that Activate4 leaves it alone.
  spawner().Activate2();
  Node* spawned = spawner().objectToSpawn.try_get();
  // Slot 1 now refers to a node already in the scene, which is what Activate4 moves.
  spawner().objectToInstantiate1 = Template(phone.node("Scenario"));
  // Counted before the presses: a copy made on each press would raise the number of roots by two.
  const std::size_t roots = app.scenes().current().roots().size();
  // The second position shows that a node already placed and switched on is moved again.
  for (const Vec3 at : {Vec3(-0.5f, 0.0f, 0.2f), Vec3(0.5f, 0.0f, 0.5f)}) {
    indicator().transform().set_position(at);
    spawner().Activate4();
  }
  Node& scenario = phone.node("Scenario");
  // The scene has this node switched off, so the button must switch it on as well as move it.
  EXPECT_TRUE(scenario.active_self());
  expect_at_indicator(scenario);
  EXPECT_EQ(scenario.transform().local_scale(), Vec3(3.0f)) << "its scale is left";
  EXPECT_EQ(app.scenes().current().roots().size(), roots) << "no copy, however often";
  EXPECT_EQ(spawner().objectToSpawn.try_get(), spawned);
}

TEST_F(SpawnerTest, ResetBringsEveryObstacleToTheIndicatorWithScaleOneAndLeavesTheVariants) {
  spawner().Activate1();
  Node& first = spawner().objectToSpawn.get();
  spawner().Activate1();
  Node& second = spawner().objectToSpawn.get();
  first.transform().set_position({1.0f, 0.0f, 1.0f});
  first.transform().set_local_euler({0.0f, 70.0f, 10.0f});
  first.transform().set_local_scale({0.4f, 0.4f, 0.4f});
  second.transform().set_local_scale({5.0f, 1.0f, 2.0f});
  // The first car's variant is set to 1 while the second's stays at 0. Both must come through the
  // reset unchanged, so neither a reset to 1 nor one to 0 could pass.
  first.child(0).transform().set_local_scale({1.0f, 1.0f, 1.0f});
  // The indicator moves after the cars were made, so the reset must use its present pose and not
  // the one they were created at.
  indicator().transform().set_position({-1.0f, 0.0f, 0.5f});

  spawner().resetpositionandscale();
  for (Node* n : {&first, &second}) {
    expect_at_indicator(*n);
    EXPECT_EQ(n->transform().local_scale(), Vec3(1.0f));
  }
  EXPECT_EQ(first.child(0).transform().local_scale(), Vec3(1.0f)) << "a variant's scale is its own";
  EXPECT_EQ(second.child(0).transform().local_scale(), Vec3(0.0f));
  // The reset gathers the placed models in car: the two cars without their variants.
  EXPECT_EQ(spawner().car.size(), 2);
  EXPECT_TRUE(complaints().empty());
}

TEST_F(SpawnerTest, WithNothingTaggedResetChangesNothingAndSaysNothing) {
  spawner().resetpositionandscale();
  EXPECT_TRUE(spawner().car.empty());
  EXPECT_TRUE(complaints().empty());
}

TEST_F(SpawnerTest, WithoutAnIndicatorOrATemplateTheButtonsDoNothing) {
  // Only the template is missing here while the indicator is still present. Below it is the
  // reverse: slot 1 is filled and the indicator is gone.
  spawner().objectToInstantiate2 = Template();
  spawner().Activate2();
  EXPECT_EQ(spawner().objectToSpawn.try_get(), nullptr);
  app.destroy(phone.node("Indicator"));
  // A frame passes after the destruction, so the buttons meet a spawner whose indicator is already
  // gone.
  sim.step();
  spawner().Activate1();
  spawner().Activate4();
  spawner().resetpositionandscale();
  EXPECT_EQ(spawner().objectToSpawn.try_get(), nullptr);
  EXPECT_EQ(nodes_named("Car"), 0u);
  EXPECT_TRUE(complaints().empty());
}
