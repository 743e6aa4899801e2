// selection_car on the shipped car models: the find operations fill the four variants from their
// tags, each variant operation shows its variant at 0.3 and hides the others at 0, variants that
// were not found are skipped, and a reset of the placement leaves the choice as it is.

#include "scenario/selection_car.h"

#include "crash_scene.h"

using namespace platform;

namespace {

const char* const kVariantPaths[] = {"Car/FrontCrash", "Car/Default", "Car/SideCrash", "Car/TopCrash"};

struct SelectionCar : CrashScene, ::testing::Test {
  selection_car& selection = phone.add_node("Selection").add_component<selection_car>();
  Node& model = place(kCrashModels[0]);

  Node& variant(int i) { return *model.find_descendant(kVariantPaths[i]); }
  void call(void (selection_car::*operation)()) { (selection.*operation)(); }
  // The scales of FrontCrash, Default, SideCrash and TopCrash, all the same on every axis.
  std::vector<float> scales() {
    std::vector<float> out;
    for (int i = 0; i < 4; ++i) {
      const Vec3 s = variant(i).transform().local_scale();
      EXPECT_TRUE(s.x == s.y && s.y == s.z) << kVariantPaths[i];
      out.push_back(s.x);
    }
    return out;
  }
};

using Scales = std::vector<float>;

}  // namespace

TEST_F(SelectionCar, EachVariantOperationShowsItsVariantAndHidesTheOthersWhicheverFindRan) {
  const struct {
    void (selection_car::*operation)();
    Scales scales;
  } cases[] = {
      {&selection_car::Frontcarcrash, {0.3f, 0, 0, 0}},
      {&selection_car::Sidecarcrash, {0, 0, 0.3f, 0}},
      {&selection_car::Topcarcrash, {0, 0, 0, 0.3f}},
      {&selection_car::Defaultcar, {0, 0.3f, 0, 0}},
      {&selection_car::Defaultcar, {0, 0.3f, 0, 0}},
  };
  for (auto find : {&selection_car::clickbutton, &selection_car::potrait_clickbutton}) {
    call(find);
    EXPECT_EQ(selection.frontcarcrash.try_get(), &variant(0));
    EXPECT_EQ(selection.defaultcar.try_get(), &variant(1));
    EXPECT_EQ(selection.sidecarcrash.try_get(), &variant(2));
    EXPECT_EQ(selection.topcarcrash.try_get(), &variant(3));
    for (const auto& c : cases) {
      call(c.operation);
      EXPECT_EQ(scales(), c.scales);
    }
  }
}

TEST_F(SelectionCar, SidecarcrashThenDefaultcarLeavesOnlyTheIntactCarShown) {
  selection.clickbutton();
  selection.Sidecarcrash();
  selection.Defaultcar();
  EXPECT_EQ(scales(), (Scales{0, 0.3f, 0, 0}));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(variant(i).active_self()) << "hidden by scale, still found by its tag";
}

TEST_F(SelectionCar, VariantsThatWereNotFoundAreSkippedAndTheFoundOnesAreStillScaled) {
  selection.Topcarcrash();
  EXPECT_EQ(scales(), (Scales{0, 0.3f, 0, 0})) << "before any find: the model as authored";

  variant(3).set_tag("");
  selection.clickbutton();
  EXPECT_FALSE(selection.topcarcrash);
  selection.Frontcarcrash();
  EXPECT_EQ(scales(), (Scales{0.3f, 0, 0, 0}));
  selection.Topcarcrash();
  EXPECT_EQ(scales(), (Scales{0, 0, 0, 0}));

  // The model goes (the instruction screens' cancel): the references are gone, nothing fails.
  phone.app().destroy(model);
  sim.step(1);
  selection.Defaultcar();
  for (const auto& line : phone.log().lines()) EXPECT_EQ(line.level, LogLevel::info) << line.text;
}

TEST_F(SelectionCar, AFindTakesWhatTheTagsFindAtThatMomentAndAResetOfThePlacementLeavesTheScales) {
  selection.clickbutton();
  selection.Sidecarcrash();
  model.transform().set_local_scale(Vec3(2.5f));
  model.transform().set_position({1, 0, 1});
  spawner().resetpositionandscale();
  EXPECT_EQ(model.transform().local_scale(), Vec3(1.0f)) << "the reset did its part";
  EXPECT_EQ(scales(), (Scales{0, 0, 0.3f, 0}));

  model.set_active(false);
  Node& second = place(kCrashModels[2]);
  selection.clickbutton();
  EXPECT_EQ(selection.sidecarcrash.try_get(), second.find_descendant("Car/SideCrash"));
  selection.Topcarcrash();
  EXPECT_EQ(second.find_descendant("Car/TopCrash")->transform().local_scale(), Vec3(0.3f));
  EXPECT_EQ(scales(), (Scales{0, 0, 0.3f, 0})) << "the first model is no longer chosen from";
}
