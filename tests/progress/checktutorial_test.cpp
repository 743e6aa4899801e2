// The guided tutorial on the shipped scenario scenes: the worked chains, restoration from stored
// progress, and the handlers that find later steps already done.

#include "progress/checktutorial.h"

#include "tutorial_fixture.h"

using namespace platform;

using Tutorial = TutorialScene;

// Plays the guided tutorial on the scenario scenes by pressing its buttons, then compares the
// stored keys, the hints showing and the app's log lines. Progress lives in the stored
// preferences: a handler writes its key and moves the hint on, and opening a scene works out the
// hint from those keys. So a test either presses through a chain and loads the scene again, or
// writes keys first and opens it. Others press buttons out of turn or without the manager.
TEST_F(Tutorial, TheSingleCarChainWorkedThroughAndRestored) {
  open("carcrash_single");
  EXPECT_EQ(showing(kCarHints), std::vector<std::string>{"PlaceHint"}) << "a chain never started";
  EXPECT_TRUE(app_lines().empty()) << "an empty store restores nothing";

  press("Place");
  EXPECT_EQ(pref("place"), 1);
  EXPECT_EQ(showing(kCarHints), std::vector<std::string>{"ResetHint"});
  press("Reset");
  EXPECT_EQ(pref("reset"), 1);
  EXPECT_EQ(showing(kCarHints), std::vector<std::string>{"NextHint"});
  press("Next");
  EXPECT_EQ(pref("next"), 1);
  EXPECT_EQ(showing(kCarHints), std::vector<std::string>{"CrashHint"});
  press("CrashVariant");
  EXPECT_EQ(pref("selectcar"), 1);
  EXPECT_EQ(showing(kCarHints), std::vector<std::string>{"DoneHint"});
  // Setters log "Val - 1". Place gives the first two lines, Reset the third, Next the following
  // three, as it writes reset again after reading selectcar, and the crash variant the last.
  EXPECT_EQ(app_lines(), (std::vector<std::string>{"Val - 1", "GetReset 0", "Val - 1", "Val - 1", "Getselect_car 0",
                                                   "Val - 1", "Val - 1"}));

  phone.log().clear();
  phone.app().scenes().load("carcrash_single");
  // Two frames: the load takes effect at the end of the first, and the new scene's tutorial gets
  // the second to restore its hints.
  sim.step(2);
  EXPECT_EQ(showing(kCarHints), std::vector<std::string>{"DoneHint"});
  EXPECT_EQ(app_lines(), (std::vector<std::string>{"GetReset 1", "Getselect_car : 1"}));
}

TEST_F(Tutorial, TheHouseChainWorkedThroughAndRestored) {
  open("housedetection");
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"Place", "ResetHint"}, {"Reset", "HumanHint"},     {"Human", "NextHint"},
      {"Next", "WaterHint"},  {"Water", "ExtinguisherHint"}, {"Extinguisher", "DoneHint"}};
  for (const auto& [button, next] : steps) {
    SCOPED_TRACE(button);
    press(button);
    EXPECT_EQ(showing(kHouseHints), std::vector<std::string>{next});
    // Water's hazards card covers the screen for its five seconds.
    if (button == "Water") sim.step_seconds(5.1);
  }
  for (const char* key : {"houseplace", "housereset", "househuman", "housenext", "housewater", "houseextinguisher"})
    EXPECT_EQ(pref(key), 1) << key;
  EXPECT_EQ(app_lines(), (std::vector<std::string>{
                             "Val - 1", "Gethouse_Reset 0",                       // place
                             "Val - 1", "Gethouse_human 0",                       // reset
                             "Val - 1", "Gethouse_Next 0", "Val - 1",             // human, then reset again
                             "Val - 1", "Gethouse_water 0", "Val - 1", "Val - 1",  // next, then reset and human
                             "Val - 1", "Gethouse_fireextinguisher 0",            // water
                             "Val - 1", "Val - 1"}));                             // extinguisher, then water

  phone.log().clear();
  phone.app().scenes().load("housedetection");
  sim.step(2);
  EXPECT_EQ(showing(kHouseHints), std::vector<std::string>{"DoneHint"});
  EXPECT_EQ(app_lines(), (std::vector<std::string>{"Gethouse_Reset 1", "Gethouse_human : 1"}));
}

struct Restoration {
  // Becomes the end of the test's name, so it must be unique and use letters, digits and
  // underscores.
  const char* label;
  const char* scene;
  // Written before the scene opens; a key left out is a different case from one stored as 0.
  std::vector<std::pair<const char*, int>> stored;
  std::vector<std::string> shown;
  std::vector<std::string> lines;
};

// Found by GoogleTest through the type's namespace; it makes a failing case print its label and
// scene instead of raw bytes.
static void PrintTo(const Restoration& r, std::ostream* out) { *out << r.label << " in " << r.scene; }

// TutorialScene is already a test fixture, so the parameter comes in through WithParamInterface
// rather than TestWithParam, which would bring in a second ::testing::Test base.
class Restores : public TutorialScene, public ::testing::WithParamInterface<Restoration> {};

TEST_P(Restores, TheShownHintsFromTheStoredKeys) {
  const Restoration& r = GetParam();
  for (const auto& [key, value] : r.stored) phone.prefs().set_int(key, value);
  open(r.scene);
  EXPECT_EQ(showing(std::string(r.scene) == "housedetection" ? kHouseHints : kCarHints), r.shown);
  EXPECT_EQ(app_lines(), r.lines);
}

// An absent reset logs nothing, so place = 1 alone gives ResetHint and no line, while adding reset
// = 0 gives the same hint and "GetReset 0". Keys of other chains are logged too but leave the
// hints alone: doublereset = 1 in the single-car scene still shows PlaceHint.
INSTANTIATE_TEST_SUITE_P(
    Cases, Restores,
    ::testing::Values(
        Restoration{"nothing_stored", "carcrash_single", {}, {"PlaceHint"}, {}},
        Restoration{"placed", "carcrash_single", {{"place", 1}}, {"ResetHint"}, {}},
        Restoration{"placed_and_reset", "carcrash_single", {{"place", 1}, {"reset", 1}}, {"NextHint"}, {"GetReset 1"}},
        Restoration{"all_done", "carcrash_single", {{"place", 1}, {"reset", 1}, {"next", 1}, {"selectcar", 1}},
                    {"DoneHint"}, {"GetReset 1", "Getselect_car : 1"}},
        Restoration{"place_not_one", "carcrash_single", {{"place", 2}}, {"PlaceHint"}, {"fjhg"}},
        // A later step found undone is shown again; the one after it keeps its authored state.
        Restoration{"reset_zero", "carcrash_single", {{"place", 1}, {"reset", 0}}, {"ResetHint"}, {"GetReset 0"}},
        Restoration{"other_chain", "carcrash_single", {{"doublereset", 1}, {"wallselectcar", 0}}, {"PlaceHint"},
                    {"Getdouble_Reset 1", "Getwall_select_car : 0"}},
        Restoration{"wall_scene", "wall", {{"wallplace", 1}, {"wallreset", 1}}, {"NextHint"}, {"Getwall_Reset 1"}},
        Restoration{"double_scene", "carcrash_double", {{"doubleplace", 1}}, {"ResetHint"}, {}},
        Restoration{"house_human_follows_reset", "housedetection", {{"houseplace", 1}, {"housereset", 1}},
                    {"HumanHint"}, {"Gethouse_Reset 1"}},
        Restoration{"house_up_to_water", "housedetection",
                    {{"houseplace", 1}, {"housereset", 1}, {"househuman", 1}, {"housenext", 1}, {"housewater", 1}},
                    {"ExtinguisherHint"}, {"Gethouse_Reset 1", "Gethouse_human : 1"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Tutorial, HandlersActOnTheFlagsAsTheyStand) {
  phone.prefs().set_int("reset", 1);
  open("carcrash_single");
  // Place with reset already done: only the reset hint is hidden; the place hint stays.
  press("Place");
  EXPECT_TRUE(shown("PlaceHint"));
  EXPECT_FALSE(shown("ResetHint"));

  // Next with no crash variant chosen yet: sets reset as well, even if Reset was never pressed.
  phone.prefs().delete_key("reset");
  press("Next");
  // The key was deleted just before, so this 1 comes from the Next handler.
  EXPECT_EQ(pref("reset"), 1);
  EXPECT_EQ(pref("next"), 1);
  EXPECT_TRUE(shown("CrashHint"));
  EXPECT_FALSE(shown("NextHint"));
}

TEST_F(Tutorial, HouseNextWithTheWaterStepDoneOnlyHidesTheHumanHint) {
  phone.prefs().set_int("housewater", 1);
  open("housedetection");
  // Switched on by hand in both layouts, so that hiding it can be seen.
  phone.node("Canvas/Portrait/Hints/HumanHint").set_active(true);
  phone.node("Canvas/Landscape/Hints/HumanHint").set_active(true);
  press("Next");
  EXPECT_EQ(pref("housenext"), 1);
  // -1 stands for a key that is absent; in the normal chain Next writes reset and human again.
  EXPECT_EQ(pref("housereset"), -1) << "nothing else is written";
  EXPECT_FALSE(shown("HumanHint"));
  EXPECT_TRUE(shown("PlaceHint"));
}

TEST_F(Tutorial, WithoutAManagerAHandlerFailsAndTheFrameGoesOn) {
  open("carcrash_single");
  phone.app().destroy(phone.node("Managers/PrefsManager"));
  sim.step();
  press("Place");
  // The error names the component, the handler and the node; the place hint still showing
  // afterwards means the press moved nothing on.
  EXPECT_TRUE(phone.logged(LogLevel::error, "checktutorial.PlaceBtn failed on 'Managers/Tutorial'"));
  EXPECT_TRUE(shown("PlaceHint"));
}
