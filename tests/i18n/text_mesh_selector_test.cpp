// The text-mesh language selector of newscene, used through its widgets: choosing a language
// stores it and restarts the app from the start scene, which then speaks it, and the scene shows
// the choice when it opens again; Comman keeps the two copies' dropdowns on the same entry.

#include <gtest/gtest.h>

#include "i18n/GameMultiLang.h"
#include "platform/services/resources.h"
#include "platform/sim/sim.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"

using namespace platform;

namespace {

const std::string kLandscape = "Canvas/Landscape/TopBar/TextLanguage";
const std::string kPortrait = "Canvas/Portrait/TopBar/TextLanguage";

std::string in(const std::string& code, const std::string& key) {
  GameMultiLang::Table table;
  GameMultiLang::read_entries(Resources(default_resources()).text("Languages/" + code), table);
  return table.at(key);
}

struct TextMeshSelector : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();

  void open() {
    phone.open_scene("newscene");
    sim.step_seconds(1.1);
  }
  TextMeshDropdown& dropdown(const std::string& path) { return phone.component<TextMeshDropdown>(path); }
  // Opens the shown copy's list and taps the entry.
  void choose(int index) {
    sim.tap_widget(phone, kLandscape);
    sim.step();
    ASSERT_TRUE(dropdown(kLandscape).expanded());
    const Rect item = dropdown(kLandscape).item_rect(index);
    sim.tap(phone, {item.x + item.width / 2, item.y + item.height / 2});
    sim.step();
  }
};

}  // namespace

TEST_F(TextMeshSelector, SaysItRestartsAndShowsGermanWithNothingStored) {
  open();
  for (const std::string& copy : {kLandscape, kPortrait}) {
    EXPECT_EQ(dropdown(copy).value(), 0) << copy;
    EXPECT_EQ(phone.component<TextMeshText>(copy + "/Caption").text(), "Deutsch") << copy;
  }
  // The shown copy's: the scene is always landscape, and a text is translated on its first frame.
  EXPECT_EQ(phone.component<TextMeshText>(kLandscape + "/Note").text(), in("de", "meshlanguage.note"));
  EXPECT_FALSE(phone.logged("language changed to ")) << "restoring the index stores nothing";
}

TEST_F(TextMeshSelector, ChoosingALanguageRestartsFromTheStartSceneInThatLanguage) {
  open();
  choose(1);
  EXPECT_EQ(phone.scene_name(), "intro");
  EXPECT_EQ(phone.prefs().get_string("_language", ""), "en");
  EXPECT_EQ(phone.prefs().get_int("_language_index", -1), 1);
  EXPECT_TRUE(phone.logged("language changed to en"));
  sim.step();
  EXPECT_EQ(phone.component<Text>("Canvas/Portrait/Card/Subtitle").text(), in("en", "intro.subtitle"));

  open();
  for (const std::string& copy : {kLandscape, kPortrait}) EXPECT_EQ(dropdown(copy).value(), 1) << copy;
  EXPECT_EQ(phone.component<TextMeshText>(kLandscape + "/Caption").text(), "English");
  EXPECT_EQ(phone.component<TextMeshText>(kLandscape + "/Note").text(), in("en", "meshlanguage.note"));
  choose(0);
  EXPECT_EQ(phone.scene_name(), "intro");
  EXPECT_EQ(phone.prefs().get_string("_language", ""), "de");
  sim.step();
  EXPECT_EQ(phone.component<Text>("Canvas/Portrait/Card/Subtitle").text(), in("de", "intro.subtitle"));
}

TEST_F(TextMeshSelector, EachCopysDropdownCarriesTheOtherAlong) {
  const struct {
    const std::string& source;
    const std::string& other;
    int index;
  } cases[] = {{kLandscape, kPortrait, 1}, {kPortrait, kLandscape, 1}, {kLandscape, kPortrait, 0},
               {kPortrait, kLandscape, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " := " + std::to_string(c.index));
    phone.prefs().set_int("_language_index", 1 - c.index);
    open();
    ASSERT_EQ(dropdown(c.other).value(), 1 - c.index);
    dropdown(c.source).set_value(c.index);
    EXPECT_EQ(dropdown(c.other).value(), c.index);
  }
}
