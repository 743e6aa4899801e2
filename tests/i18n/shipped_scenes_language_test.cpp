// The language of the shipped scenes: the main menu speaks German at first start, English after
// English was chosen in its selector and the trainer restarted on the same store file, and German
// again after German was chosen; a scene's selector restores its index a second after the scene
// opens; and every text of every shipped scene, text-mesh ones too, is bound to the language files
// (or written by a behaviour), the selector of a scene listing every bound text of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "i18n/CSV.h"
#include "i18n/GameMultiLang.h"
#include "i18n/localizationed.h"
#include "placement/PlacementObject.h"
#include "platform/core/scene.h"
#include "platform/render/world_text.h"
#include "platform/runner/headless.h"
#include "platform/services/url_opener.h"
#include "platform/services/resources.h"
#include "platform/sim/sim.h"
#include "platform/sim/temp_folder.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progress/correct.h"
#include "progress/tickcount.h"
#include "shell/UIScript.h"
#include "shell/darkmode_script.h"
#include "shell/mailsubject.h"

using namespace platform;
using Json = nlohmann::json;

namespace {

GameMultiLang::Table language_file(const std::string& code) {
  GameMultiLang::Table table;
  GameMultiLang::read_entries(Resources(default_resources()).text("Languages/" + code), table);
  return table;
}

// Texts of the main menu's portrait copy and their keys: a load of the home page, one of the More
// page and a tab.
const std::pair<const char*, const char*> kMenuTexts[] = {
    {"Canvas/Portrait/Scenes/carcrash/Label", "menu.load.carcrash"},
    {"Canvas/Portrait/More/Loads/intro/Label", "menu.load.intro"},
    {"Canvas/Portrait/TabBar/Setting/Label", "menu.tab.setting"},
};

// Where a scene's main selector stands in a copy: the menu's in its settings page, the others' in
// the top bar.
std::string selector_in(const std::string& scene, const std::string& copy) {
  return "Canvas/" + copy + (scene == "MainMenuScene" ? "/Settings/Rows/LanguageRow/Language" : "/TopBar/Language");
}

// What the menu shows in the language of `code`: its texts, and the selector's caption naming it.
Json menu_in(const std::string& code) {
  const auto lang = language_file(code);
  Json steps = Json::array();
  for (const auto& [path, key] : kMenuTexts) steps.push_back({{"expect", {{"text", path}, {"equals", lang.at(key)}}}});
  steps.push_back({{"expect", {{"text", selector_in("MainMenuScene", "Portrait") + "/Label"},
                               {"equals", lang.at(code == "en" ? "language.english" : "language.german")}}}});
  return steps;
}

// The portrait selector's rectangle on a 1080 x 2340 screen, once the settings page shows.
Rect menu_selector_rect() {
  Sim sim;
  auto& phone = sim.add_phone();
  phone.app().screen().set_portrait_size(1080, 2340);
  phone.open_scene("MainMenuScene");
  sim.step();
  sim.tap_widget(phone, "Canvas/Portrait/TabBar/Setting/Icon");
  sim.step();
  return phone.component<RectTransform>(selector_in("MainMenuScene", "Portrait")).screen_rect();
}

// One run of the trainer on the main menu at 1080 x 2340 on the data folder `data`: the menu
// shows `shown`'s texts once the selector has restored its index; then, if `choose` is given,
// the settings page is opened, the selector's list opened and that entry chosen, after which the
// store holds its code and the texts are in its language at once. Returns the runner's exit
// status and its stderr.
int run_menu(const std::filesystem::path& folder, const std::string& shown, int choose, const std::string& chosen,
             std::string& err_text) {
  Json steps = Json::array({{{"wait", {{"seconds", 1.5}}}}});
  for (auto& s : menu_in(shown)) steps.push_back(s);
  if (choose >= 0) {
    // The list opens under the dropdown, each entry as high as the dropdown.
    const Rect r = menu_selector_rect();
    steps.push_back({{"tap", {{"node", "Canvas/Portrait/TabBar/Setting/Icon"}}}});
    steps.push_back({{"tap", {{"node", selector_in("MainMenuScene", "Portrait")}}}});
    steps.push_back({{"tap", {{"pixels", {r.x + r.width / 2, r.y - r.height * choose - r.height / 2}}}}});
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
      EXPECT_EQ(phone.component<Dropdown>(selector_in(scene, copy)).value(), 0) << copy;
    ASSERT_TRUE(phone.prefs().has_key("_language_index"));
    EXPECT_EQ(phone.prefs().get_int("_language_index", -1), 0);
    for (const auto& line : phone.log().lines())
      EXPECT_EQ(line.text.find("language changed to "), std::string::npos) << "restoring the index stores nothing";
    EXPECT_EQ(phone.component<Text>(selector_in(scene, "Portrait") + "/Label").text(),
              language_file("de").at("language.german"));
  }
}

namespace {

struct SceneText {
  std::string path;
  std::set<std::string> types;  // of the node's components
  std::string key;              // of its TextTranslator, if it has one
  std::string mesh_key;         // of its MeshTextTranslator, if it has one
};

// Every node of a scene file by its path, with its components' types.
void walk(const Json& node, const std::string& parent, std::vector<SceneText>& out, std::vector<Json>& components) {
  SceneText t{parent.empty() ? node.value("name", "") : parent + "/" + node.value("name", ""), {}, {}};
  for (const auto& c : node.value("components", Json::array())) {
    t.types.insert(c.value("type", ""));
    if (c.value("type", "") == "TextTranslator") t.key = c.at("fields").value("key", "");
    if (c.value("type", "") == "MeshTextTranslator") t.mesh_key = c.at("fields").value("key", "Back");
    components.push_back(c);
  }
  out.push_back(t);
  for (const auto& child : node.value("children", Json::array())) walk(child, t.path, out, components);
}

// Texts that a behaviour writes, and so carry no translator: (the end of their path, who writes it).
const std::pair<const char*, const char*> kWrittenByBehaviours[] = {
    {"/Language/Label", "the main selector's caption: TextUIController sets it from the option keys"},
    {"/OrientationRow/Dropdown/Caption", "the layout dropdown's caption: the dropdown writes its option"},
    {"/LayoutRow/State", "the layout switch's label: orient_toggle writes it"},
    {"/Header/Title", "the menu's header: UIScript writes it for the language index"},
    {"/Feedback/To/Value", "the feedback mail's address, a setting of the scene shown as it is"},
    {"/Feedback/Body/Text", "what the trainee types into the feedback form"},
    {"/Feedback/Answer", "the findings' answer feedback: correct writes it"},
    {"/Feedback/Score", "how many of a group's findings were ticked: tickcount writes it from its key"},
    {"/Languages/Table/Language/Caption", "the table selector's caption: languagedropdown sets it to the language chosen"},
    {"/Languages/Words/Language/Caption", "the word list's dropdown: it shows its option, a language named in itself"},
    {"/Said", "a word of the word list: saytext writes what language_dropdown.Say gives for it"},
    {"/ChannelName/Text", "the cast menu's channel: what the trainee types, or the channel GameController restores"},
    {"/VersionText", "the cast menu's engine version: GameController writes it"},
    {"/TextLanguage/Caption", "the text-mesh selector's caption: the dropdown shows its option, a language named in itself"},
};

// A path ends as an entry of the table, a number after it aside (`Answer1` to `Answer4`).
bool written_by_behaviour(const std::string& path) {
  const std::string unnumbered = path.substr(0, path.find_last_not_of("0123456789") + 1);
  for (const auto& [end, why] : kWrittenByBehaviours)
    if (unnumbered.ends_with(end)) return true;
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
      if (n.types.contains("TextMeshText")) {
        translated = true;
        EXPECT_TRUE(n.types.contains("MeshTextTranslator") || written_by_behaviour(n.path))
            << n.path << " is a TextMeshText without a translator";
        if (n.types.contains("MeshTextTranslator"))
          EXPECT_TRUE(german.contains(n.mesh_key) && english.contains(n.mesh_key)) << n.path << " binds '" << n.mesh_key << "'";
      }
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

namespace {

// A text shown, where it is shown.
struct Shown {
  std::string where;
  std::string text;
  bool table_label = false;  // a label of the localization table (localizationed)
};

void visit(Node& node, const std::function<void(Node&)>& f) {
  f(node);
  for (const auto& child : node.children()) visit(*child, f);
}

void each_node(App& app, const std::function<void(Node&)>& f) {
  for (const auto& root : app.scenes().current().roots()) visit(*root, f);
}

// "%C3%BC" as the bytes it stands for.
std::string uri_decoded(const std::string& escaped) {
  std::string out;
  for (std::size_t i = 0; i < escaped.size(); ++i)
    if (escaped[i] == '%' && i + 2 < escaped.size()) {
      out += static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += escaped[i];
    }
  return out;
}

// Every text the scene holds now, on any node, shown or not: texts, 3D texts, the options of the
// dropdowns.
std::vector<Shown> texts_of(App& app) {
  std::vector<Shown> out;
  each_node(app, [&](Node& n) {
    if (auto* t = n.get_component<Text>()) out.push_back({n.path(), t->text(), n.get_component<localizationed>() != nullptr});
    if (auto* t = n.get_component<WorldText>()) out.push_back({n.path(), t->text()});
    if (auto* d = n.get_component<Dropdown>())
      for (const auto& option : d->options()) out.push_back({n.path() + " (an option)", option});
  });
  return out;
}

// Every screen of the scene reached: each hidden node shown (the tabs' pages, the cards, the
// panels, the hints, the overlays), so that what translates a text when it first shows has run;
// and what the behaviours write when the trainee asks: the menu's header for each tab, Check's
// answers and count in each findings group, the flag's label, the subject of the feedback mail sent.
std::vector<Shown> every_screen(Sim& sim, Sim::Phone& phone) {
  App& app = phone.app();
  std::vector<Shown> out;
  const auto take = [&] {
    for (auto& s : texts_of(app)) out.push_back(std::move(s));
  };
  for (int pass = 0; pass < 2; ++pass) {
    each_node(app, [](Node& n) {
      if (!n.active_self()) n.set_active(true);
    });
    sim.step(2);
  }
  take();
  each_node(app, [&](Node& n) {
    if (auto* menu = n.get_component<UIScript>(); menu && menu->header.try_get()) {
      for (auto tab : {&UIScript::house_click, &UIScript::setting_click, &UIScript::more_click, &UIScript::profile_click}) {
        (menu->*tab)();
        out.push_back({n.path() + " (the header)", menu->header->text()});
      }
    }
    if (auto* check = n.get_component<correct>()) check->correctly();
    if (auto* count = n.get_component<tickcount>()) count->count();
    if (auto* object = n.get_component<PlacementObject>()) object->ToggleOverlay();
    if (auto* subject = n.get_component<mailsubject>()) {
      subject->apply();
      subject->mail->email();
      const std::string& url = UrlOpener::of(app).opened().back();
      out.push_back({n.path() + " (the subject of the mail sent)", uri_decoded(url.substr(url.find("subject=") + 8,
                                                                                  url.find("&body=") - url.find("subject=") - 8))});
    }
  });
  sim.step();
  take();
  return out;
}

// Texts of the app that are not its own to translate: the literal texts of its behaviours, which
// stay as they are in every language, the names of languages in themselves, and what is the same in
// every language.
const std::set<std::string> kEveryLanguage = {
    " Correct", " Wrong",                     // the findings' answers (correct)
    "BY ORVANEX",                             // the menu's header on the house tab (UIScript)
    "landscape", "landcape", "potrait",       // the layout switch's label (orient_toggle)
    "Landscape", "Portrait",                  // the layout dropdown's options: its index is the layout, not a language
    "Deutsch", "English", "Bahasa Indonesia", // languages named in themselves (the table's selector, the text-mesh one)
    // the word list, which speaks English or Indonesian by its own choice (language_dropdown)
    "Choose Language", "Reset", "Indonesian", "Pilih Bahasa", "Atur Ulang", "Inggris", "Untranslated",
    "feedback@example.org",                   // the address the feedback goes to
    "+", "–",                                 // the zoom buttons
};
// The menu's header on the other tabs, in the language of the selector's index (UIScript).
const std::map<std::string, std::set<std::string>> kHeaders = {
    {"de", {"PROFIL", "Einstellungen", "MEHR"}}, {"en", {"PROFILE", "SETTINGS", "MORE"}}};

// Each value of a language file, and those with "{name}" in them as patterns of what they give.
struct Language {
  std::set<std::string> texts;
  std::vector<std::regex> filled;
  explicit Language(const std::string& code) {
    for (const auto& [key, value] : language_file(code)) {
      texts.insert(value);
      if (value.find('{') == std::string::npos) continue;
      const std::string escaped = std::regex_replace(value, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
      filled.emplace_back(std::regex_replace(escaped, std::regex(R"(\\\{[a-z]+\\\})"), "[0-9]+"));
    }
  }
  bool has(const std::string& text) const {
    return texts.contains(text) ||
           std::any_of(filled.begin(), filled.end(), [&](const std::regex& r) { return std::regex_match(text, r); });
  }
};

// Why `text` may show with `code` chosen, or empty when it may not.
std::string owned_in(const std::string& text, const std::string& code, const Language& chosen) {
  if (text.find_first_not_of(" \n") == std::string::npos) return "empty";
  if (chosen.has(text)) return "a text of the language chosen";
  if (kEveryLanguage.contains(text) || kHeaders.at(code).contains(text)) return "a literal";
  if (std::regex_match(text, std::regex(R"([0-9]+ × [0-9]+ cm)"))) return "a size";
  if (text.rfind("SDK Version : ", 0) == 0) return "the engine's version";
  return {};
}

std::vector<std::string> catalogue_names() {
  std::vector<std::string> out;
  const Json catalogue = Json::parse(std::ifstream(default_resources() / "scenes" / "catalogue.json"));
  for (const auto& s : catalogue.at("scenes")) out.push_back(s.at("name"));
  return out;
}

}  // namespace

// Every shipped scene, every screen in it, with German and with English chosen: each text is one
// of the language chosen (a value of its file, or one with numbers filled in), a literal of the
// app's that stays in every language, or the same in both; the table's labels are in the language
// their own selector shows (which reaches Indonesian: tests/i18n/menu_languages_test.cpp).
TEST(ShippedScenesLanguage, EveryTextOfEveryScreenIsInTheLanguageChosen) {
  CSV::Dictionary table;
  CSV::read_rows(Resources(default_resources()).text("Localization"), table);
  for (const auto& [code, index] : {std::pair{std::string("de"), 0}, std::pair{std::string("en"), 1}}) {
    const Language chosen(code);
    const Language other(code == "de" ? "en" : "de");
    for (const std::string& scene : catalogue_names()) {
      SCOPED_TRACE(scene + ", " + code + " chosen");
      Sim sim;
      auto& phone = sim.add_phone();
      phone.app().screen().set_portrait_size(1080, 2340);
      phone.prefs().set_string("_language", code);
      phone.prefs().set_int("_language_index", index);
      phone.open_scene(scene);
      sim.step_seconds(1.5);
      std::set<std::string> column_texts;  // what the table's labels may show: the first column, as they open
      for (const auto& [id, texts] : table) column_texts.insert(texts.at(0));
      int checked = 0;
      for (const Shown& s : every_screen(sim, phone)) {
        if (s.table_label) {
          EXPECT_TRUE(column_texts.contains(s.text)) << s.where << " shows '" << s.text << "', not its selector's column";
          continue;
        }
        ++checked;
        const std::string why = owned_in(s.text, code, chosen);
        EXPECT_FALSE(why.empty()) << s.where << " shows '" << s.text << "'"
                                  << (other.has(s.text) ? ": a text of the other language" : ": no text of the language chosen");
      }
      EXPECT_GT(checked, 0);
    }
  }
}
