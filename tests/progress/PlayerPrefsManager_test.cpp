// The preference manager: every key's getter and setter, the shared instance across loads, the
// tutorial resets (and the start-up reset that keeps the double-car progress), the per-frame
// lookup of the findings panel and deletecheckbox.

#include "progress/PlayerPrefsManager.h"

#include "tutorial_fixture.h"

using namespace platform;
using PPM = PlayerPrefsManager;

namespace {

// Drives the preference manager through shipped scenes and one small built scene, and checks the
// stored keys, the logged lines and the tutorial hints on screen. A table pairs each key with its
// setter and getter as member pointers, so one loop covers them and the reset tests can fill the
// store from it. Stored values have to be in place before a scene is opened, because the tutorial
// restores its hints from them.
struct Pair {
  const char* key;
  void (PPM::*set)(int);
  int (PPM::*get)();
};

// Four settings keys come first, then four for the single car, four for the wall, four for the
// double car and six for the house: 22 in total, a number the size checks below depend on.
const Pair kPairs[] = {
    {"Landscap", &PPM::SetLayout, &PPM::GetLayout},
    {"DarkMood", &PPM::SetDesignMode, &PPM::GetDesignMode},
    {"LangMood", &PPM::Setlangaugemode, &PPM::Getlangaugemode},
    {"Checkbox", &PPM::Setcheckbox, &PPM::Getcheckbox},
    {"place", &PPM::SetPlace, &PPM::GetPlace},
    {"reset", &PPM::SetReset, &PPM::GetReset},
    {"next", &PPM::SetNext, &PPM::GetNext},
    {"selectcar", &PPM::Setselect_car, &PPM::Getselect_car},
    {"wallplace", &PPM::Setwall_Place, &PPM::Getwall_Place},
    {"wallreset", &PPM::Setwall_Reset, &PPM::Getwall_Reset},
    {"wallnext", &PPM::Setwall_Next, &PPM::Getwall_Next},
    {"wallselectcar", &PPM::Setwall_select_car, &PPM::Getwall_select_car},
    {"doubleplace", &PPM::Setdouble_Place, &PPM::Getdouble_Place},
    {"doublereset", &PPM::Setdouble_Reset, &PPM::Getdouble_Reset},
    {"doublenext", &PPM::Setdouble_Next, &PPM::Getdouble_Next},
    {"doubleselectcar", &PPM::Setdouble_select_car, &PPM::Getdouble_select_car},
    {"houseplace", &PPM::Sethouse_Place, &PPM::Gethouse_Place},
    {"housereset", &PPM::Sethouse_Reset, &PPM::Gethouse_Reset},
    {"househuman", &PPM::Sethouse_human, &PPM::Gethouse_human},
    {"housenext", &PPM::Sethouse_Next, &PPM::Gethouse_Next},
    {"housewater", &PPM::Sethouse_water, &PPM::Gethouse_water},
    {"houseextinguisher", &PPM::Sethouse_fireextinguisher, &PPM::Gethouse_fireextinguisher},
};

const char* const kSingleKeys[] = {"place", "reset", "next", "selectcar"};
const char* const kWallKeys[] = {"wallplace", "wallreset", "wallnext", "wallselectcar"};
const char* const kDoubleKeys[] = {"doubleplace", "doublereset", "doublenext", "doubleselectcar"};
const char* const kHouseKeys[] = {"houseplace", "housereset", "househuman", "housenext", "housewater", "houseextinguisher"};

}  // namespace

using Manager = TutorialScene;

TEST_F(Manager, EveryKeyHasAGetterAndASetterThatLogs) {
  open("carcrash_single");
  PPM& m = PPM::instance(phone.app()).get();
  for (const Pair& p : kPairs) {
    SCOPED_TRACE(p.key);
    // Read before the first write: the getter returns 0 and, as the next line shows, does not
    // create the key.
    EXPECT_EQ((m.*p.get)(), 0) << "an absent key reads 0";
    EXPECT_FALSE(phone.prefs().has_key(p.key));
    phone.log().clear();
    (m.*p.set)(7);
    EXPECT_EQ(phone.lines(), std::vector<std::string>{"Val - 7"});
    // The fallback of -1 tells a missing key from a stored value, as the getter's 0 could not.
    EXPECT_EQ(phone.prefs().get_int(p.key, -1), 7);
    EXPECT_EQ((m.*p.get)(), 7);
    (m.*p.set)(-3);
    EXPECT_EQ((m.*p.get)(), -3) << "no clamping";
  }
  // And the selector's index, which the scene's language load writes.
  EXPECT_EQ(phone.prefs().values().size(), 23u) << "22 keys, each its own";
}

TEST_F(Manager, TheSharedInstanceChangesHandsAtEachLoad) {
  open("carcrash_single");
  // Taken by reference, so it follows the manager of the scene now loaded, while the copy below
  // stays bound to the first one and turns empty when that is gone.
  auto& shared = PPM::instance(phone.app());
  Node* first = &phone.node("Managers/PrefsManager");
  EXPECT_EQ(&shared->node(), first);
  const auto old = shared;
  phone.app().scenes().load("wall");
  sim.step();
  EXPECT_FALSE(old) << "the old one went with its scene";
  // The new scene's creation hooks ran as part of the load, at the end of that frame.
  ASSERT_TRUE(shared);
  EXPECT_EQ(&shared->node(), &phone.node("Managers/PrefsManager"));
  EXPECT_NE(&shared->node(), first);
}

TEST_F(Manager, TutorialResetsDeleteTheirChainsKeysThenResetItsHints) {
  // With each of the 22 keys at 1 before opening, the single-car chain counts as finished, so the
  // scene opens on DoneHint.
  for (const Pair& p : kPairs) phone.prefs().set_int(p.key, 1);
  open("carcrash_single");
  EXPECT_TRUE(shown("DoneHint"));
  phone.log().clear();
  sim.tap_widget(phone, "Canvas/Portrait/TopBar/RestartTutorial");
  for (const char* key : kSingleKeys) EXPECT_FALSE(phone.prefs().has_key(key)) << key;
  for (const char* key : kWallKeys) EXPECT_TRUE(phone.prefs().has_key(key)) << key;
  EXPECT_TRUE(shown("PlaceHint"));
  EXPECT_FALSE(shown("DoneHint"));
  EXPECT_FALSE(shown("ResetHint")) << "the intermediate steps keep their state";

  PPM& m = PPM::instance(phone.app()).get();
  m.house_delete_tutorial();
  for (const char* key : kHouseKeys) EXPECT_FALSE(phone.prefs().has_key(key)) << key;
  m.double_delete_tutorial();
  m.wall_delete_tutorial();
  // The store held 23 entries once the scene was open; taking away 4 single, 6 house, 4 double and
  // 4 wall keys leaves 5.
  EXPECT_EQ(phone.prefs().values().size(), 5u) << "the four settings keys and the language index stay";
}

TEST_F(Manager, TheStartUpResetKeepsTheDoubleCarProgress) {
  for (const Pair& p : kPairs) phone.prefs().set_int(p.key, 1);
  phone.open_scene("carcrash_double");
  // Set between opening the scene and its first frame, since the reset runs at start-up; the step
  // after it lets that happen.
  phone.component<PPM>("Managers/PrefsManager").deleteAllKey = true;
  sim.step();
  // These two arrays have the same length and can share a list of pointers; the six house keys are
  // a different array type and need their own loop.
  for (const auto* keys : {&kSingleKeys, &kWallKeys})
    for (const char* key : *keys) EXPECT_FALSE(phone.prefs().has_key(key)) << key;
  for (const char* key : kHouseKeys) EXPECT_FALSE(phone.prefs().has_key(key)) << key;
  for (const char* key : kDoubleKeys) EXPECT_EQ(phone.prefs().get_int(key, 0), 1) << key;
  EXPECT_TRUE(shown("DoneHint")) << "the double-car chain restores its progress";
}

TEST_F(Manager, ShippedScenesStartWithoutTheStartUpReset) {
  for (const char* scene : {"intro", "MainMenuScene", "wall", "carcrash_single", "carcrash_double", "housedetection"}) {
    // No frame is stepped, so the flag is read as the scene gives it.
    phone.open_scene(scene);
    EXPECT_FALSE(phone.component<PPM>("Managers/PrefsManager").deleteAllKey) << scene;
  }
}

namespace {

// Six scenario roots and the six tagged panel nodes, as a scene with the findings panel has them.
const char* kPanelScene = R"({"nodes": [
  {"name": "Roots", "children": [
    {"name": "R0", "active": false}, {"name": "R1", "active": false}, {"name": "R2", "active": false},
    {"name": "R3", "active": false}, {"name": "R4", "active": false}, {"name": "R5", "active": false}]},
  {"name": "Panel", "tag": "scrollview", "children": [
    {"name": "Oil", "tag": "checkbox1"}, {"name": "Door", "tag": "checkbox2"}, {"name": "Airbag", "tag": "checkbox3"},
    {"name": "Harm", "tag": "checkbox4"}, {"name": "People", "tag": "checkbox5"}]},
  {"name": "Manager", "components": [{"type": "PlayerPrefsManager", "fields": {
    "objectSpawner": ["Roots/R0", "Roots/R1", "Roots/R2", "Roots/R3", "Roots/R4", "Roots/R5"]}}]}
]})";

}  // namespace

TEST_F(Manager, TheFindingsPanelIsLookedUpWhileAScenarioRootIsActive) {
  phone.open_scene_json(kPanelScene);
  sim.step();
  PPM& m = phone.component<PPM>("Manager");
  EXPECT_FALSE(m.scrollview) << "no root active: no lookup";
  // One active root out of six is enough, even the last in the array.
  phone.node("Roots/R5").set_active(true);
  sim.step();
  EXPECT_EQ(m.scrollview.try_get(), &phone.node("Panel"));
  EXPECT_EQ(m.oilcheckbox.try_get(), &phone.node("Panel/Oil"));
  EXPECT_EQ(m.people.try_get(), &phone.node("Panel/People"));

  // Hides the panel by scaling it to zero and empties the references. The nodes stay active, which
  // is what lets the tag lookup find them again on the next frame.
  m.deletecheckbox();
  for (const char* path : {"Panel", "Panel/Oil", "Panel/Door", "Panel/Airbag", "Panel/Harm", "Panel/People"}) {
    EXPECT_EQ(phone.node(path).transform().local_scale(), Vec3(0.0f)) << path;
    EXPECT_TRUE(phone.node(path).active_self()) << path;
  }
  EXPECT_FALSE(m.scrollview);
  EXPECT_FALSE(m.harmcheckbox);
  sim.step();
  EXPECT_EQ(m.harmcheckbox.try_get(), &phone.node("Panel/Harm")) << "the next frame finds them again";

  // With the door node switched off, the second deletecheckbox() meets an empty reference among
  // filled ones.
  phone.node("Panel/Door").set_active(false);
  sim.step();
  EXPECT_FALSE(m.doorcheckbox) << "an inactive node leaves an empty reference";
  m.deletecheckbox();
  EXPECT_FALSE(phone.logged(LogLevel::error, "")) << "an empty reference is skipped";
}

TEST_F(Manager, AShortScenarioRootArrayCountsTheMissingOnesAsInactive) {
  phone.open_scene_json(kPanelScene);
  PPM& m = phone.component<PPM>("Manager");
  // Cuts the array to R0 and R1 before the first frame; the lookup then has to cope with four
  // missing entries, and R1 below still triggers it.
  m.objectSpawner.resize(2);
  sim.step(2);
  EXPECT_FALSE(m.scrollview);
  EXPECT_FALSE(phone.logged(LogLevel::error, ""));
  phone.node("Roots/R1").set_active(true);
  sim.step();
  EXPECT_TRUE(m.scrollview);
}
