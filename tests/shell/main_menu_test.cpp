// The shipped main menu: its tabs in both copies with the language index 0 and 1 (header, sprites,
// pages, panels), the layout chosen on its settings page, which a second process (the same data
// folder, a real store file) shows in the next scenario scene it opens, the feedback mail's subject
// in the language chosen, and the feedback form, which sends what was typed also when Send or Return
// comes in the same frame as the typing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/services/screen.h"
#include "platform/sim/sim.h"
#include "platform/services/url_opener.h"
#include "platform/sim/temp_folder.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "shell/UIScript.h"

using namespace platform;

namespace {

// One row of the tab table: the tab to tap, the page that must open and the header text for one
// language index.
struct TabCase {
  const char* label;
  int language;
  const char* tab;  // the tab bar's column
  const char* page;
  const char* header;
  float alpha;
};

// googletest finds this overload by the argument's type and prints the label in a failure message
// instead of the raw bytes of the struct.
void PrintTo(const TabCase& c, std::ostream* out) { *out << c.label; }

// Parallel to kPages: the same index names a tab and the page it opens. The two names may differ,
// as "Setting" opens "Settings", so an entry added to one array needs its partner at the same
// place in the other, and the loop bound of 4 must follow.
const char* const kTabs[] = {"House", "Setting", "More", "Profile"};
const char* const kPages[] = {"Scenes", "Settings", "More", "Profile"};

// The cast to unsigned char comes first because std::tolower is undefined for a negative char
// value.
std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

struct MenuTabs : ::testing::TestWithParam<TabCase> {};

TEST_P(MenuTabs, ATapSetsBothCopies) {
  const TabCase& c = GetParam();
  Sim sim{0.1};
  auto& phone = sim.add_phone();
  // The language index is stored before the scene opens, so the menu finds it when it starts.
  phone.prefs().set_int("_language_index", c.language);
  phone.open_scene("MainMenuScene");
  sim.step();
  // Only the portrait copy is tapped. The loop below then reads both copies, so the landscape one
  // passes only if the tap reached it as well.
  sim.tap_widget(phone, std::string("Canvas/Portrait/TabBar/") + c.tab + "/Icon");
  for (const std::string copy : {"Canvas/Portrait/", "Canvas/Landscape/"}) {
    SCOPED_TRACE(copy);
    EXPECT_EQ(phone.component<Text>(copy + "Header/Title").text(), c.header);
    for (int i = 0; i < 4; ++i) {
      const std::string tab = kTabs[i];
      const bool chosen = tab == c.tab;
      EXPECT_EQ(phone.node(copy + kPages[i]).active_self(), chosen) << kPages[i];
      const auto& icon = phone.component<Image>(copy + "TabBar/" + tab + "/Icon");
      // With "House" chosen this expects sprites/tab_house_red.png for House and, for instance,
      // sprites/tab_setting_grey.png for Setting. The file name comes from the tab's name, not the
      // page's.
      EXPECT_EQ(icon.sprite().path, "sprites/tab_" + lower(tab) + (chosen ? "_red.png" : "_grey.png"));
    }
    for (const char* panel : {"MainPanel", "Header"}) {
      const Color colour = phone.component<Image>(copy + panel).color();
      EXPECT_EQ(colour.a, c.alpha) << panel;
      EXPECT_EQ(colour.r, 1.0f) << panel << ": red, green and blue are kept";
    }
  }
}

// Each tab appears once per language index. "BY ORVANEX" is the same in both languages, while the
// other headers change with the index.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuTabs,
    ::testing::Values(TabCase{"house_german", 0, "House", "Scenes", "BY ORVANEX", 255.0f},
                      TabCase{"house_english", 1, "House", "Scenes", "BY ORVANEX", 255.0f},
                      TabCase{"settings_german", 0, "Setting", "Settings", "Einstellungen", 255.0f},
                      TabCase{"settings_english", 1, "Setting", "Settings", "SETTINGS", 255.0f},
                      TabCase{"more_german", 0, "More", "More", "MEHR", 255.0f},
                      TabCase{"more_english", 1, "More", "More", "MORE", 255.0f},
                      TabCase{"profile_german", 0, "Profile", "Profile", "PROFIL", 0.0f},
                      TabCase{"profile_english", 1, "Profile", "Profile", "PROFILE", 0.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MenuLayout, TheLayoutChosenInTheSettingsShowsInTheNextScenarioAfterARestart) {
  TempFolder s("menu-layout");
  // The script run by the first process. The switch must store 0 under "Landscap" and also swap
  // the copies at once, so the last three steps check the key and both roots.
  const std::string choose = s.write("choose.json", R"({"steps": [
    {"wait": {"frames": 1}},
    {"expect": {"active": "Canvas/Portrait"}},
    {"tap": {"node": "Canvas/Portrait/TabBar/Setting/Icon"}},
    {"expect": {"active": "Canvas/Portrait/Settings"}},
    {"tap": {"node": "Canvas/Portrait/Settings/Rows/LayoutRow/Switch"}},
    {"wait": {"frames": 1}},
    {"expect": {"pref": "Landscap", "int": 0}},
    {"expect": {"active": "Canvas/Landscape/Settings"}},
    {"expect": {"inactive": "Canvas/Portrait"}}
  ]})");
  // This script never touches the layout controls. The landscape copy it expects on the first
  // frame can therefore come only from what the first process stored.
  const std::string reopen = s.write("reopen.json", R"({"steps": [
    {"wait": {"frames": 1}},
    {"expect": {"active": "Canvas/Landscape"}},
    {"expect": {"inactive": "Canvas/Portrait"}},
    {"tap": {"node": "Canvas/Landscape/Scenes/carcrash"}},
    {"wait": {"frames": 1}},
    {"expect": {"scene": "carcrash_single"}},
    {"expect": {"active": "Canvas/Landscape/Buttons/Place"}},
    {"expect": {"inactive": "Canvas/Portrait"}}
  ]})");
  // Both runs share this command start, above all the one data folder that carries the setting
  // across. The single quotes keep a path with spaces as one shell argument, and the trailing
  // space separates the options added later.
  const std::string common =
      std::string("'") + RESCUE_AR_BINARY + "' --headless --scene MainMenuScene --data-dir '" + (s / "data").string() + "' ";
  // A result of 0 means that the command ran and exited with 0. The assertion stops the test here
  // because the second run makes no sense without the stored choice.
  ASSERT_EQ(std::system((common + "--script '" + choose + "' >/dev/null 2>&1").c_str()), 0);
  // The first process turned the screen, the second starts as a phone does, held in portrait.
  ASSERT_EQ(std::system((common + "--script '" + reopen + "' --dump '" + (s / "state.json").string() + "' >/dev/null 2>&1").c_str()), 0)
      << "a second process shows the stored layout";
  // The dump is written by the second process, so it can be read only after that command has
  // returned.
  const auto state = nlohmann::json::parse(std::ifstream((s / "state.json").string()));
  EXPECT_EQ(state["screen"]["orientation"], 3) << state["screen"].dump();
}

// The feedback form's subject is the app's own text: it shows in the language chosen, and the
// mail goes with the subject shown, also after a change of language on the same page.
TEST(MenuFeedback, TheMailGoesWithTheSubjectShownInTheLanguageChosen) {
  Sim sim;
  auto& phone = sim.add_phone();
  phone.app().screen().set_portrait_size(1080, 2340);
  phone.prefs().set_string("_language", "en");
  phone.prefs().set_int("_language_index", 1);
  phone.open_scene("MainMenuScene");
  sim.step_seconds(1.5);
  sim.tap_widget(phone, "Canvas/Portrait/TabBar/Setting/Icon");
  sim.step();
  const std::string form = "Canvas/Portrait/Settings/Feedback/";
  const auto sent = [&] {
    sim.tap_widget(phone, form + "Send");
    sim.step();
    const auto& opened = UrlOpener::of(phone.app()).opened();
    return opened.empty() ? std::string() : opened.back();
  };
  EXPECT_EQ(phone.component<Text>(form + "Subject/Value").text(), "Rescue AR feedback");
  EXPECT_EQ(sent(), "mailto:feedback@example.org?subject=Rescue%20AR%20feedback&body=");

  phone.component<Dropdown>("Canvas/Portrait/Settings/Rows/LanguageRow/Language").set_value(0);
  sim.step();
  EXPECT_EQ(phone.component<Text>(form + "Subject/Value").text(), "Rückmeldung zu Rescue AR") << "at once";
  EXPECT_EQ(phone.component<Text>("Canvas/Portrait/Header/Title").text(), "Einstellungen") << "the header at once too";
  EXPECT_TRUE(phone.node("Canvas/Portrait/Settings").active_in_hierarchy()) << "the settings page stays";
  EXPECT_EQ(sent(), "mailto:feedback@example.org?subject=R%C3%BCckmeldung%20zu%20Rescue%20AR&body=");
}

TEST(FeedbackForm, SendsWhatWasTypedWhenSendOrReturnComesInTheSameFrame) {
  const struct {
    const char* label;
    bool enter;       // Return after the typing, in its frame
    bool press_send;  // the finger goes down on Send in that frame too
  } cases[] = {{"typing, Send", false, true}, {"typing, Return, Send", true, true}, {"typing, Return", true, false}};
  for (const auto& c : cases)
    for (const std::string copy : {"Canvas/Portrait/", "Canvas/Landscape/"}) {
      SCOPED_TRACE(std::string(c.label) + " in " + copy);
      Sim sim;
      auto& phone = sim.add_phone();
      App& app = phone.app();
      const bool landscape = copy == "Canvas/Landscape/";
      if (landscape) app.screen().set_orientation(Orientation::landscape_left);
      phone.open_scene("MainMenuScene");
      sim.step(2);
      ASSERT_TRUE(phone.node(copy.substr(0, copy.size() - 1)).active_in_hierarchy());
      sim.tap_widget(phone, copy + "TabBar/Setting/Icon");
      const std::string form = copy + "Settings/Feedback/";
      sim.tap_widget(phone, form + "Body");
      ASSERT_NE(app.ui().focused(), nullptr);
      phone.type_text("Hi there");
      if (c.enter) app.input().press_key(EditKey::enter);
      const Vec2 send = phone.widget_centre(form + "Send");
      if (c.press_send) phone.touch_down(0, send);
      sim.step();
      EXPECT_EQ(app.ui().focused(), nullptr) << "the edit has ended";
      if (c.press_send)
        phone.touch_up(0, send);
      else
        sim.tap(phone, send);
      sim.step();
      const auto& opened = UrlOpener::of(app).opened();
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_TRUE(opened.back().ends_with("&body=Hi%20there")) << opened.back();
    }
}

// The home page holds what a trainee picks, the scenarios and the practice floors; the loads that
// are there for trainers and testing stand in a section of their own on the More page. Every load
// is a tap on its tab and a tap on its card away, in either copy, also on a short phone with a notch
// (720 x 1280 held either way), where a page that does not fit would hide its last cards under the
// tab bar.
struct MenuLoad {
  const char* tab;
  const char* card;  // under the copy
  const char* scene;
};

const MenuLoad kLoads[] = {
    {"House", "Scenes/carcrash", "carcrash_single"},
    {"House", "Scenes/carcrashdouble", "carcrash_double"},
    {"House", "Scenes/wallcarcrash", "wall"},
    {"House", "Scenes/housedetection", "housedetection"},
    {"House", "Scenes/RestartGame1", "flooringdetection200x1200"},
    {"House", "Scenes/RestartGame2", "flooringdetection600x600"},
    {"House", "Scenes/RestartGame3", "flooringdetection800x800"},
    {"House", "Scenes/RestartGame5", "1"},
    {"More", "More/Loads/RestartGame", "housedetection"},
    {"More", "More/Loads/RestartGame4", "flooringdetection800x800"},
    {"More", "More/Loads/newscene", "newscene"},
    {"More", "More/Loads/intro", "intro"},
    {"More", "More/Loads/MainMenu", "MainMenuScene"},
};

TEST(MenuLoads, TheHomePageHoldsWhatATraineePicksAndTheOtherLoadsAreOnTheMorePage) {
  for (const char* copy : {"Portrait", "Landscape"}) {
    const std::string at = std::string("Canvas/") + copy + "/";
    {
      Sim sim;
      auto& phone = sim.add_phone();
      phone.open_scene("MainMenuScene");
      sim.step();
      std::set<std::string> home, expected;
      for (const auto& child : phone.node(at + "Scenes").children())
        if (child->get_component<Selectable>()) home.insert("Scenes/" + child->name());
      for (const MenuLoad& load : kLoads)
        if (std::string(load.tab) == "House") expected.insert(load.card);
      EXPECT_EQ(home, expected) << copy;
    }
    for (const MenuLoad& load : kLoads) {
      Sim sim;
      auto& phone = sim.add_phone();
      Screen& screen = phone.app().screen();
      screen.set_portrait_size(720, 1280);
      screen.set_safe_area_insets(kNotchInsets);
      if (std::string(copy) == "Landscape") screen.set_orientation(Orientation::landscape_left);
      phone.open_scene("MainMenuScene");
      sim.step();
      ASSERT_TRUE(phone.node(at.substr(0, at.size() - 1)).active_self()) << copy;
      sim.tap_widget(phone, at + "TabBar/" + load.tab + "/Icon");
      ASSERT_TRUE(phone.node(at + (std::string(load.tab) == "House" ? "Scenes" : "More")).active_self());
      sim.tap_widget(phone, at + load.card);
      sim.step();
      EXPECT_EQ(phone.scene_name(), load.scene) << copy << " " << load.card;
      // The menu opened again shows its home page, not the More page the tap came from.
      if (std::string(load.scene) == "MainMenuScene") EXPECT_FALSE(phone.node(at + "More").active_self());
    }
  }
}
