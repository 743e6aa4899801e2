// The start-up: the intro applies the stored layout mode on its first frame, waits five seconds
// of game time and opens build index 1; a start scene replaced before that drops the load. With
// nothing stored a turn of the phone shows the intro's copy that fits.

#include "shell/introscript.h"

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// The phone belongs to the simulation, so sim must be declared first: members are initialised in
// the order of their declaration.
struct Intro : ::testing::Test {
  Sim sim{0.1};
  Sim::Phone& phone = sim.add_phone();
  bool portrait_shown() { return phone.node("Canvas/Portrait").active_self(); }
  bool landscape_shown() { return phone.node("Canvas/Landscape").active_self(); }
};

// A null logged means that no number is expected in the log, which goes with an empty store.
struct LayoutCase {
  const char* label;
  std::optional<int> stored;
  bool portrait, landscape;
  Orientation orientation;
  const char* logged;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.label; }

class IntroLayout : public Intro, public ::testing::WithParamInterface<LayoutCase> {};

}  // namespace

TEST_P(IntroLayout, TheStoredModeIsAppliedBeforeTheWait) {
  const LayoutCase& c = GetParam();
  // Start in the other orientation, so that "not touched" shows.
  phone.app().screen().set_orientation(Orientation::landscape_right);
  if (c.stored) phone.prefs().set_int("Landscap", *c.stored);
  phone.open_scene(0);
  ASSERT_EQ(phone.scene_name(), "intro");
  sim.step();
  EXPECT_EQ(portrait_shown(), c.portrait);
  EXPECT_EQ(landscape_shown(), c.landscape);
  EXPECT_EQ(phone.app().screen().orientation(), c.orientation);
  if (c.logged) {
    // The length is asserted before lines are read by index, so a short log fails the test instead
    // of reading past its end.
    EXPECT_TRUE(phone.logged(c.logged));
    // The intro's language table logs its code and the stored index when it is created.
    ASSERT_GE(phone.lines().size(), 4u);
    EXPECT_EQ(phone.lines()[1], "de");
    EXPECT_EQ(phone.lines()[3], c.logged) << "the bare number, right after the load and the language table's lines";
  }
}

// A stored 1 means portrait, in spite of the key's name. The 5 gives the same result as 0, so
// landscape is not tied to the number 0. With an empty store the authored portrait layout stays.
INSTANTIATE_TEST_SUITE_P(
    Modes, IntroLayout,
    ::testing::Values(LayoutCase{"empty_store", std::nullopt, true, false, Orientation::landscape_right, nullptr},
                      LayoutCase{"portrait", 1, true, false, Orientation::portrait, "1"},
                      LayoutCase{"landscape", 0, false, true, Orientation::landscape_left, "0"},
                      LayoutCase{"other_number", 5, false, true, Orientation::landscape_left, "5"}),
    [](const auto& info) { return std::string(info.param.label); });

// With nothing stored the intro is as authored on its first frame and follows a turn of the phone
// after it; a stored mode is the app setting the orientation, which a turn leaves as it is.
TEST_F(Intro, ATurnOfThePhoneShowsTheCopyThatFitsUnlessAModeIsStored) {
  phone.open_scene(0);
  sim.step();
  phone.app().screen().turn_phone(Orientation::landscape_left);
  sim.step();
  EXPECT_TRUE(landscape_shown());
  EXPECT_FALSE(portrait_shown());
  phone.app().screen().turn_phone(Orientation::portrait);
  sim.step();
  EXPECT_TRUE(portrait_shown());
  EXPECT_FALSE(phone.prefs().has_key("Landscap"));

  phone.prefs().set_int("Landscap", 1);
  phone.open_scene(0);
  sim.step();
  EXPECT_FALSE(phone.app().screen().turn_phone(Orientation::landscape_left));
  sim.step();
  EXPECT_EQ(phone.app().screen().orientation(), Orientation::portrait);
  EXPECT_TRUE(portrait_shown());
}

TEST_F(Intro, BuildIndexOneOpensFiveSecondsAfterTheFirstFrame) {
  phone.open_scene(0);
  sim.step();
  // The wait is measured from the end of the first frame. The limit of ten seconds in the loop
  // below keeps a load that never comes from hanging the test.
  const double first = phone.app().clock().time();
  while (phone.scene_name() == "intro" && sim.time() < 10.0) sim.step();
  EXPECT_EQ(phone.scene_name(), "MainMenuScene");
  EXPECT_EQ(phone.app().scenes().current().build_index(), 1);
  EXPECT_TRUE(phone.logged("Loaded scene 'MainMenuScene' (build index 1)"));
  // The load is requested in the frame whose game time reaches the wait and happens at its end.
  EXPECT_GE(phone.app().clock().time() - first, 5.0 - 1e-9);
  // The load may come up to one 0.1 s frame late, and the 1e-9 allows for rounding in the summed
  // frame times.
  EXPECT_LT(phone.app().clock().time() - first, 5.0 + 0.1 + 1e-9);
}

TEST_F(Intro, TimeScaleZeroHoldsTheIntro) {
  phone.open_scene(0);
  sim.step();
  // Eight simulated seconds would be more than enough for the wait, but game time stands still, so
  // the intro stays.
  phone.app().clock().set_time_scale(0.0f);
  sim.step_seconds(8.0);
  EXPECT_EQ(phone.scene_name(), "intro");
}

TEST_F(Intro, AStartSceneReplacedBeforeTheWaitDropsItsLoad) {
  phone.open_scene(0);
  sim.step_seconds(2.0);
  // The load comes two seconds into the wait. Six more seconds pass the five-second mark, so a
  // wait that survived its scene would have opened the menu by then.
  phone.app().scenes().load("wall");
  sim.step_seconds(6.0);
  EXPECT_EQ(phone.scene_name(), "wall");
  EXPECT_FALSE(phone.logged("MainMenuScene"));
}

TEST_F(Intro, ReloadingTheStartSceneRunsTheWholeSequenceAgain) {
  phone.open_scene(0);
  sim.step_seconds(6.0);
  ASSERT_EQ(phone.scene_name(), "MainMenuScene");
  phone.app().scenes().load(0);
  // More than five seconds of game time have already passed since the first start. Still being in
  // the intro after three more shows that the wait begins anew with each load.
  sim.step_seconds(3.0);
  EXPECT_EQ(phone.scene_name(), "intro");
  sim.step_seconds(3.0);
  EXPECT_EQ(phone.scene_name(), "MainMenuScene");
}

TEST_F(Intro, WithoutAManagerTheStoredModeIsStillAppliedAndTheIntroGoesOn) {
  phone.prefs().set_int("Landscap", 0);
  // This scene leaves out the manager, and the intro gets both layouts through its own fields. It
  // still has to switch them and turn the screen, with a warning as the only difference.
  phone.open_scene_json(R"({"nodes": [
    {"name": "Canvas", "children": [{"name": "Portrait"}, {"name": "Landscape", "active": false}]},
    {"name": "Intro", "components": [{"type": "introscript", "fields": {
      "landscape_orien": "Canvas/Landscape", "potrait_orien": "Canvas/Portrait"}}]}]})");
  sim.step();
  EXPECT_TRUE(landscape_shown());
  EXPECT_FALSE(portrait_shown());
  EXPECT_EQ(phone.app().screen().orientation(), Orientation::landscape_left);
  EXPECT_TRUE(phone.logged(LogLevel::warning, "The start scene has no PlayerPrefsManager"));
  // The extra 0.1 s is the one frame by which the load may come after the five seconds.
  sim.step_seconds(5.1);
  EXPECT_EQ(phone.scene_name(), "MainMenuScene");
}
