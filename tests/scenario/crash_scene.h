#pragma once
// The crash scenes as a trainee gets them: tests/data/scenes/crash_car_animation.json, whose
// spawner places the three car models (its slots 1 to 3: the single-car crash, the two-car crash,
// the car against the wall) at the origin, in view of its camera.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "placement/ObjectSpawner.h"
#include "platform/sim/sim.h"

struct CrashModel {
  const char* root;
  void (ObjectSpawner::*place)();
  // What the car hits, under the root, and its main part, whose face the car's front meets (the
  // rest may stand a little proud of it: the blue car's wheels, the wall's mortar joints).
  const char* obstacle;
  const char* face;
};

inline void PrintTo(const CrashModel& m, std::ostream* os) { *os << m.root; }

inline const CrashModel kCrashModels[] = {
    {"SingleCarCrash", &ObjectSpawner::Activate1, "LampPost", "LampPost/Foot"},
    {"DoubleCarCrash", &ObjectSpawner::Activate2, "SecondCar", "SecondCar/Body"},
    {"CarWallCrash", &ObjectSpawner::Activate3, "Wall", "Wall/Blocks"},
};

struct CrashScene {
  platform::Sim sim;
  platform::Sim::Phone& phone = sim.add_phone();

  // Opens the scene and lets its first frame run (the spawner finds the indicator).
  CrashScene() {
    phone.open_scene_file(std::filesystem::path(RESCUE_AR_TEST_DATA) / "scenes" / "crash_car_animation.json");
    sim.step(1);
  }
  ObjectSpawner& spawner() { return phone.component<ObjectSpawner>("Spawner"); }
  // The model, placed as the trainee's button places it.
  platform::Node& place(const CrashModel& model) {
    (spawner().*model.place)();
    return phone.node(model.root);
  }
};
