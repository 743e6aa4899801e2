// The language of the shipped scenes: the main menu speaks German at first start, English after
// English was chosen in its selector and the trainer restarted on the same store file, and German
// again after German was chosen; a scene's selector restores its index a second after the scene
// opens; and every text of every shipped scene is bound to the language files (or written by a
// behaviour), the selector of a scene listing every bound text of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "i18n/GameMultiLang.h"
#include "platform/runner/headless.h"
#include "platform/services/resources.h"
#include "platform/sim/sim.h"
#include "platform/sim/temp_folder.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"

using namespace platform;
using Json = nlohmann::json;

namespace {

GameMultiLang::Table language_file(const std::string& code) {
  GameMultiLang::Table table;
  GameMultiLang::read_entries(Resources(default_resources()).text("Languages/" + code), table);
  return table;
}

// Texts of the main menu's portrait copy and their keys: the title and two buttons.
const std::pair<const char*, const char*> kMenuTexts[] = {
    {"Canvas/Portrait/TopBar/Title", "menu.title"},
    {"Canvas/Portrait/Scenes/carcrash/Label", "scenario.single.title"},
    {"Canvas/Portrait/Scenes/intro/Label", "menu.intro"},
};

// What the menu shows in the language of `code`: its texts, and the selector's caption naming it.
Json menu_in(const std::string& code) {
  const auto lang = language_file(code);
  Json steps = Json::array();
  for (const auto& [path, key] : kMenuTexts) steps.push_back({{"expect", {{"text", path}, {"equals", lang.at(key)}}}});
  steps.push_back({{"expect", {{"text", "Canvas/Portrait/TopBar/Language/Label"},
                               {"equals", lang.at(code == "en" ? "language.english" : "language.german")}}}});
  return steps;
}

// One run of the trainer on the main menu at 1080 x 2340 on the data folder `data`: the menu
// shows `shown`'s texts once the selector has restored its index; then, if `choose` is given,
// the selector's list is opened and that entry chosen, after which the store holds its code and
// the texts are in its language at once. Returns the runner's exit status and its stderr.
int run_menu(const std::filesystem::path& folder, const std::string& shown, int choose, const std::string& chosen,
             std::string& err_text) {
  Json steps = Json::array({{{"wait", {{"seconds", 1.5}}}}});
  for (auto& s : menu_in(shown)) steps.push_back(s);
  if (choose >= 0) {
    // The list opens under the dropdown, each entry as high as the dropdown: the portrait copy's
    // dropdown is 76 units high, 20 below the screen's top edge, its right edge 30 from the
    // screen's, 260 wide; at 1080 x 2340 a unit is a pixel.
    const double x = 1080 - 30 - 130, top = 2340 - 20 - 76;
    steps.push_back({{"tap", {{"node", "Canvas/Portrait/TopBar/Language"}}}});
    steps.push_back({{"tap", {{"pixels", {x, top - 76 * choose - 38}}}}});
    steps.push_back({{"expect", {{"pref", "_language"}, {"string", chosen}}}});
    steps.push_back({{"expect", {{"pref", "_language_index"}, {"int", choose}}}});
    for (auto& s : menu_in(chosen)) steps.push_back(s);
  }
  const auto script = folder / "menu.json";
  std::ofstream(script) << Json{{"steps", steps}}.dump(1);
  std::ostringstream out, err;
  const int status = run_headless({"--scene", "MainMenuScene", "--size", "1080x2340", "--data-dir",
                                   (folder / "data").string(), "--script", script.string()},
                                  out, err);
  err_text = err.str();
  return status;
}

}  // namespace

TEST(ShippedScenesLanguage, TheMenuFollowsTheChoiceAcrossRestartsThroughTheStoreFile) {
  TempFolder folder("menu-language");
  std::string err;
  ASSERT_EQ(run_menu(folder.path(), "de", 1, "en", err), 0) << "first start, then English chosen:\n" << err;
  EXPECT_TRUE(std::filesystem::exists(folder / "data" / "preferences.sqlite"));
  ASSERT_EQ(run_menu(folder.path(), "en", 0, "de", err), 0) << "restarted in English, then German chosen:\n" << err;
  ASSERT_EQ(run_menu(folder.path(), "de", -1, "", err), 0) << "restarted in German:\n" << err;
}

TEST(ShippedScenesLanguage, WithNothingStoredTheSelectorShowsGermanASecondAfterTheSceneOpens) {
  for (const char* scene : {"MainMenuScene", "wall", "carcrash_single", "carcrash_double", "housedetection"}) {
    SCOPED_TRACE(scene);
    Sim sim;
    auto& phone = sim.add_phone();
    phone.open_scene(scene);
    sim.step_seconds(1.1);
    for (const char* copy : {"Portrait", "Landscape"})
      EXPECT_EQ(phone.component<Dropdown>(std::string("Canvas/") + copy + "/TopBar/Language").value(), 0) << copy;
    ASSERT_TRUE(phone.prefs().has_key("_language_index"));
    EXPECT_EQ(phone.prefs().get_int("_language_index", -1), 0);
    for (const auto& line : phone.log().lines())
      EXPECT_EQ(line.text.find("language changed to "), std::string::npos) << "restoring the index stores nothing";
    EXPECT_EQ(phone.component<Text>("Canvas/Portrait/TopBar/Language/Label").text(),
              language_file("de").at("language.german"));
  }
}

namespace {

struct SceneText {
  std::string path;
  std::set<std::string> types;  // of the node's components
  std::string key;              // of its TextTranslator, if it has one
};

// Every node of a scene file by its path, with its components' types.
void walk(const Json& node, const std::string& parent, std::vector<SceneText>& out, std::vector<Json>& components) {
  SceneText t{parent.empty() ? node.value("name", "") : parent + "/" + node.value("name", ""), {}, {}};
  for (const auto& c : node.value("components", Json::array())) {
    t.types.insert(c.value("type", ""));
    if (c.value("type", "") == "TextTranslator") t.key = c.at("fields").value("key", "");
    components.push_back(c);
  }
  out.push_back(t);
  for (const auto& child : node.value("children", Json::array())) walk(child, t.path, out, components);
}

// Texts that a behaviour writes, and so carry no translator: (the end of their path, who writes it).
const std::pair<const char*, const char*> kWrittenByBehaviours[] = {
    {"/TopBar/Language/Label", "the main selector's caption: TextUIController sets it from the option keys"},
};

bool written_by_behaviour(const std::string& path) {
  for (const auto& [end, why] : kWrittenByBehaviours)
    if (path.ends_with(end)) return true;
  return false;
}

}  // namespace

TEST(ShippedScenesLanguage, EveryTextIsBoundAndTheSelectorListsEveryBoundText) {
  const auto german = language_file("de");
  const auto english = language_file("en");
  for (const auto& entry : std::filesystem::directory_iterator(default_resources() / "scenes")) {
    if (entry.path().filename() == "catalogue.json") continue;
    const std::string scene = entry.path().filename().string();
    SCOPED_TRACE(scene);
    const Json file = Json::parse(std::ifstream(entry.path()));
    std::vector<SceneText> nodes;
    std::vector<Json> components;
    for (const auto& n : file.value("nodes", Json::array())) walk(n, "", nodes, components);

    std::map<std::string, std::string> bound;  // path -> key, of the texts with a TextTranslator
    bool translated = false;
    for (const SceneText& n : nodes) {
      if (!n.types.contains("Text")) continue;
      translated = true;
      const bool carries = n.types.contains("TextTranslator") || n.types.contains("localizationed");
      EXPECT_TRUE(carries || written_by_behaviour(n.path)) << n.path << " is a Text without a translator";
      if (n.types.contains("TextTranslator")) {
        bound[n.path] = n.key;
        EXPECT_TRUE(german.contains(n.key) && english.contains(n.key)) << n.path << " binds '" << n.key << "'";
      }
    }
    int languages = 0;
    const Json* controller = nullptr;
    for (const Json& c : components) {
      languages += c.value("type", "") == "GameMultiLang";
      if (c.value("type", "") == "TextUIController") controller = &c;
    }
    if (translated) {
      EXPECT_EQ(languages, 1) << "a scene with texts holds one GameMultiLang";
    }
    if (!controller) continue;
    std::map<std::string, std::string> listed;
    for (const auto& t : controller->at("fields").at("textUI")) listed[t.at("textCom").get<std::string>()] = t.at("key");
    EXPECT_EQ(listed, bound) << "the selector retranslates exactly the bound texts, each by its own key";
  }
}
