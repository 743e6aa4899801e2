// The fire and the spray of the house model: held down, the extinguisher's spray reaches the fire's
// collision set-up, each hit logs "bn", and the fire is removed one second of game time after the
// first hit, however long the spray goes on and only while game time runs; a spray aimed away
// reaches nothing.

#include "scenario/particle_collision.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "placement/buttondown.h"
#include "platform/fx/particle_emitter.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

struct HouseFire : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  Node* house = nullptr;
  Handle<Node> fire;
  void SetUp() override {
    App& app = phone.app();
    house = &app.instantiate(app.template_file("templates/house_fire.json"), {0, 0, 0}, identity_rotation());
    // The house's instruction reveals the extinguisher.
    part("Extinguisher").set_active(true);
    fire = part("Fire");
    sim.step();
  }
  Node& part(const char* path) { return *house->find_descendant(path); }
  buttondown& control() { return *part("Extinguisher/Nozzle").get_component<buttondown>(); }
  int hits() const {
    const auto lines = phone.lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), "bn"));
  }
  // Steps until the first hit; the frames it took.
  int until_first_hit(int at_most = 120) {
    for (int frame = 1; frame <= at_most; ++frame) {
      sim.step();
      if (hits() > 0) return frame;
    }
    ADD_FAILURE() << "the spray reached nothing in " << at_most << " frames";
    return at_most;
  }
  bool burning() const { return fire && fire->active_self(); }
};

}  // namespace

TEST_F(HouseFire, HeldDownTheSprayPutsTheFireOutOneSecondAfterItsFirstHitAndHitsGoOnForFiveSeconds) {
  control().Onpressedthrow();
  sim.step();
  EXPECT_TRUE(part("Extinguisher/Nozzle/Spray").active_self()) << "shown while held";
  const int frames = until_first_hit();
  EXPECT_LT(frames, 40) << "about a third of a second across the garden";
  const double first = phone.app().clock().time();
  sim.step(59);
  EXPECT_TRUE(burning()) << "59 frames after the first hit";
  sim.step();
  EXPECT_FALSE(fire) << "gone at " << phone.app().clock().time() - first << " s";
  const int when_gone = hits();
  sim.step_seconds(4.0);
  EXPECT_GT(hits(), when_gone + 100) << "the spray still reaches the window, each hit logged";
  EXPECT_FALSE(phone.logged(LogLevel::error, "")) << "later sequences find the fire gone";

  control().OnReleasethrow();
  sim.step();
  EXPECT_FALSE(part("Extinguisher/Nozzle/Spray").active_self()) << "hidden once released";
  sim.step_seconds(1.0);
  const int after = hits();
  sim.step_seconds(1.0);
  EXPECT_EQ(hits(), after) << "nothing sprayed, nothing reached";
}

TEST_F(HouseFire, WithGameTimeHeldTheFireStaysUntilTimeRunsAgain) {
  control().Onpressedthrow();
  until_first_hit();
  phone.app().clock().set_time_scale(0.0f);
  sim.step(300);
  EXPECT_TRUE(burning());
  phone.app().clock().set_time_scale(1.0f);
  sim.step(59);
  EXPECT_TRUE(burning()) << "a second of game time is not over yet";
  sim.step();
  EXPECT_FALSE(fire);
}

TEST_F(HouseFire, ASprayStoppedAfterAFifthOfASecondStillPutsTheFireOutASecondAfterItsFirstHit) {
  control().Onpressedthrow();
  sim.step(12);
  control().OnReleasethrow();
  // What is in the air flies on to the window.
  until_first_hit();
  sim.step(59);
  EXPECT_TRUE(burning());
  sim.step();
  EXPECT_FALSE(fire);
}

TEST_F(HouseFire, ASprayAimedAwayFromTheFireReachesNothingAndTheFireBurnsOn) {
  part("Extinguisher/Nozzle/Spray").transform().set_local_euler({38, 180, 0});
  control().Onpressedthrow();
  sim.step_seconds(3.0);
  EXPECT_GT(part("Extinguisher/Nozzle/Spray").get_component<ParticleEmitter>()->particles().size(), 100u)
      << "it sprays";
  EXPECT_EQ(hits(), 0);
  EXPECT_TRUE(burning());
}

TEST_F(HouseFire, WithoutAFireToRemoveEachHitStillLogsAndNothingFails) {
  part("FireArea").get_component<particle_collision>()->fire = nullptr;
  control().Onpressedthrow();
  until_first_hit();
  sim.step_seconds(2.0);
  EXPECT_GT(hits(), 50);
  EXPECT_TRUE(burning());
  EXPECT_FALSE(phone.logged(LogLevel::error, ""));
}
