// The scene catalogue as the app ships it, and every load of scenemanagement and resetscene.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/files/field_codec.h"
#include "platform/files/json_file.h"
#include "platform/core/scene.h"
#include "platform/sim/sim.h"
#include "progress/PlayerPrefsManager.h"
#include "shell/resetscene.h"
#include "shell/scenemanagement.h"

using namespace platform;

// One phone walks the whole catalogue in a single simulation, opening the scenes by index rather
// than by name, so the order of the shipped list is tested along with its contents.
TEST(SceneCatalogue, EveryNameAtItsIndexAndEverySceneLoads) {
  Sim sim;
  auto& phone = sim.add_phone();
  // A name's place in this list is its build index: "wall" is fourth, so it loads as 3, which the
  // Load table below repeats. A scene inserted in the middle shifts the ones after it in both
  // places.
  const std::vector<std::string> expected = {"intro", "MainMenuScene", "newscene", "wall", "carcrash_single",
                                             "carcrash_double", "housedetection", "flooringdetection200x1200",
                                             "flooringdetection600x600", "flooringdetection800x800", "1",
                                             "MainScene", "AudPlayScene", "CastARScene"};
  const Catalogue& catalogue = phone.app().scenes().catalogue();
  // Fatal, because the loop runs to the catalogue's size and indexes `expected` with it: a longer
  // catalogue would read past the vector's end.
  ASSERT_EQ(catalogue.size(), static_cast<int>(expected.size()));
  for (int i = 0; i < catalogue.size(); ++i) {
    SCOPED_TRACE(expected[static_cast<std::size_t>(i)]);
    EXPECT_EQ(catalogue.entry(i).name, expected[static_cast<std::size_t>(i)]);
    phone.open_scene(i);
    sim.step();
    EXPECT_FALSE(phone.logged(LogLevel::error, "")) << "the scene runs without failures";
    // Every screen has both layout copies, exactly one shown.
    const bool portrait = phone.node("Canvas/Portrait").active_self();
    // Two flags that must differ: it fails when both copies are shown and also when neither is.
    EXPECT_NE(portrait, phone.node("Canvas/Landscape").active_self());
    EXPECT_NE(phone.try_node("Managers/PrefsManager"), nullptr) << "a manager for the preferences";
    // The log outlives the scene change, so it is emptied here; otherwise one scene's error would
    // be reported against the scenes after it too.
    phone.log().clear();
  }
}

namespace {

// One row of the table: the component and handler are looked up by name at run time, and the scene
// is expected under both its name and its index.
struct Load {
  const char* component;
  const char* handler;
  const char* scene;
  int build_index;
};

// GoogleTest finds this by argument lookup, so it stays in the namespace of Load. A failing row
// then reads "resetscene.RestartGame loads housedetection (build index 6)".
void PrintTo(const Load& l, std::ostream* out) {
  *out << l.component << "." << l.handler << " loads " << l.scene << " (build index " << l.build_index << ")";
}

class Loads : public ::testing::TestWithParam<Load> {};

}  // namespace

TEST_P(Loads, EachHandlerLoadsItsScene) {
  const Load& l = GetParam();
  Sim sim;
  auto& phone = sim.add_phone();
  phone.open_scene("MainMenuScene");
  sim.step();
  Component* c = find_component_named(phone.node("Managers/SceneManagement"), l.component);
  ASSERT_NE(c, nullptr);
  // The handler is called by name through the type information, without a button, so this test
  // does not depend on the menu's layout; the menu's own bindings are tested further down.
  c->type_info()->find_handler(l.handler)->call(*c, ArgValue{});
  sim.step();
  EXPECT_EQ(phone.scene_name(), l.scene);
  EXPECT_EQ(phone.app().scenes().current().build_index(), l.build_index);
}

// Seven rows for scenemanagement and six for resetscene, thirteen in all. The case is named after
// the handler alone, so a handler name may appear only once, even across the two components.
INSTANTIATE_TEST_SUITE_P(
    Table, Loads,
    ::testing::Values(Load{"scenemanagement", "intro", "intro", 0}, Load{"scenemanagement", "newscene", "newscene", 2},
                      Load{"scenemanagement", "scenemain", "MainMenuScene", 1},
                      Load{"scenemanagement", "wallcarcrash", "wall", 3},
                      Load{"scenemanagement", "carcrash", "carcrash_single", 4},
                      Load{"scenemanagement", "carcrashdouble", "carcrash_double", 5},
                      Load{"scenemanagement", "housedetection", "housedetection", 6},
                      Load{"resetscene", "RestartGame", "housedetection", 6},
                      Load{"resetscene", "RestartGame1", "flooringdetection200x1200", 7},
                      Load{"resetscene", "RestartGame2", "flooringdetection600x600", 8},
                      Load{"resetscene", "RestartGame3", "flooringdetection800x800", 9},
                      Load{"resetscene", "RestartGame4", "flooringdetection800x800", 9},
                      Load{"resetscene", "RestartGame5", "1", 10}),
    [](const auto& info) { return std::string(info.param.handler); });

TEST(SceneLoads, NewsceneEndsInLandscapeWhateverTheStoredMode) {
  Sim sim;
  auto& phone = sim.add_phone();
  // Stored before the menu opens, so that whatever reads the preference as a scene starts finds it
  // already set.
  phone.prefs().set_int("Landscap", 1);
  phone.open_scene("MainMenuScene");
  sim.step();
  // The load buttons are on the More page, which the tab has to bring up before one of them can be
  // tapped.
  sim.tap_widget(phone, "Canvas/Portrait/TabBar/More/Icon");
  sim.tap_widget(phone, "Canvas/Portrait/More/Loads/newscene");
  EXPECT_EQ(phone.scene_name(), "newscene");
  EXPECT_EQ(phone.app().screen().orientation(), Orientation::landscape_left);
}

TEST(SceneLoads, TheMainMenuReachesEveryScene) {
  // A button for every load, in each layout copy, bound to its handler.
  const Json menu = read_json_file(default_resources() / "scenes" / "MainMenuScene.json");
  // A set, since the two layout copies bind the same handlers: a handler found in both counts
  // once.
  std::set<std::string> handlers;
  // Held in a std::function so that the lambda can call itself. Nodes without components or
  // children yield an empty array, which ends the descent.
  std::function<void(const Json&)> walk = [&](const Json& n) {
    for (const auto& c : n.value("components", Json::array()))
      if (c["type"] == "Button")
        for (const auto& b : c["events"]["onClick"])
          if (b["component"] == "scenemanagement" || b["component"] == "resetscene")
            handlers.insert(std::string(b["component"]) + "." + std::string(b["handler"]));
    for (const auto& child : n.value("children", Json::array())) walk(child);
  };
  for (const auto& n : menu["nodes"]) walk(n);
  // The same thirteen as the rows of the Load table: a new load has to be added there, to the menu
  // and to this count.
  EXPECT_EQ(handlers.size(), 13u);
  EXPECT_TRUE(handlers.count("resetscene.RestartGame5"));
  EXPECT_TRUE(handlers.count("scenemanagement.newscene"));
}

TEST(SceneLoads, ReloadingAScenarioRunsItsRestorationAgain) {
  Sim sim;
  auto& phone = sim.add_phone();
  phone.open_scene("housedetection");
  sim.step();
  // The instruction screens cover the buttons of their copy, so they are put away before anything
  // is tapped.
  for (const char* copy : {"Portrait", "Landscape"}) phone.node(std::string("Canvas/") + copy + "/Instructions").set_active(false);
  sim.tap_widget(phone, "Canvas/Portrait/Buttons/Place");
  // Turned on by hand to leave the scene in a state it does not start in: the hint can be hidden
  // again at the end only if the reload has restored it.
  phone.node("Canvas/Portrait/Hints/PlaceHint").set_active(true);
  sim.tap_widget(phone, "Canvas/Portrait/TopBar/Menu");
  EXPECT_EQ(phone.scene_name(), "MainMenuScene");
  sim.tap_widget(phone, "Canvas/Portrait/TabBar/More/Icon");
  sim.tap_widget(phone, "Canvas/Portrait/More/Loads/RestartGame");
  EXPECT_EQ(phone.scene_name(), "housedetection");
  // A frame runs before the hints are read, giving the reloaded scene's behaviours their chance to
  // put them back.
  sim.step();
  EXPECT_FALSE(phone.node("Canvas/Portrait/Hints/PlaceHint").active_self());
  EXPECT_TRUE(phone.node("Canvas/Portrait/Hints/ResetHint").active_self());
}
