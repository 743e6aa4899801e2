// The menu's tab bar (sprites, pages, header in the selector's language, panel alpha) and the
// placement instruction screens with their three-second image timers, the cancel that starts over
// and removes what was placed, and the two widget sets that replace each other.

#include "shell/UIScript.h"

#include "i18n/LangDropDown.h"
#include "platform/ui/dropdown.h"
#include "shell_fixture.h"

using namespace platform;

namespace {

// All four tabs share these two sprites, so one comparison in the loop over the tabs serves for
// each of them. The images only need to be distinguishable.
const char* const kRed = "sprites/flag_en.png";
const char* const kGrey = "sprites/flag_de.png";

// The button's target graphic is the Image on its own node, found by its full path. A tab built
// here therefore works only under Canvas/Portrait/Tabs.
std::string tab(const char* name) {
  return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform"},
    {"type": "Image"}, {"type": "Button", "fields": {"targetGraphic": "Canvas/Portrait/Tabs/)" + name + R"("}}]})";
}

// The options stand in the same order as myLangs in the scene below: index 0 is German and index 1
// English. The language numbers in the test cases rely on that order.
const std::string kLanguage =
    R"({"name": "Language", "components": [{"type": "RectTransform"}, {"type": "Dropdown", "fields": {"options": ["Deutsch", "English"]}}]})";

// This is built from kLanguage when the program starts, so it must stay below it: strings in one
// source file are initialised in the order of their definitions. The header text and both panel
// alphas (1 and 0.5) are authored with values that no handler sets, so an untouched one shows up
// as a failure.
const std::string kTabScene = std::string(R"(
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Landscape", "active": false, "children": [)") + kLanguage + R"(]},
    {"name": "Portrait", "children": [)" + kLanguage + R"(,
      {"name": "MainPanel", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"color": [0.2, 0.4, 0.6, 1]}}]},
      {"name": "HeaderPanel", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"color": [0.1, 0.3, 0.5, 0.5]}}]},
      {"name": "Header", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "authored"}}]},
      {"name": "Tabs", "children": [)" + tab("House") + ", " + tab("Setting") + ", " + tab("More") + ", " + tab("Profile") + R"(]},
      {"name": "Pages", "children": [{"name": "House"}, {"name": "Setting", "active": false},
                                     {"name": "More", "active": false}, {"name": "Profile", "active": false}]}]}]},
  {"name": "Selector", "components": [{"type": "LangDropDown", "fields": {
    "LandscapLanguagedrpdwn": "Canvas/Landscape/Language", "PortraitLanguagedrpdwn": "Canvas/Portrait/Language",
    "landscape": "Canvas/Landscape", "myLangs": ["de", "en"]}}]},
  {"name": "Menu", "components": [{"type": "UIScript", "fields": {
    "mainpanel": "Canvas/Portrait/MainPanel", "headerpnel": "Canvas/Portrait/HeaderPanel", "header": "Canvas/Portrait/Header",
    "house": "Canvas/Portrait/Tabs/House", "redhouse": "sprites/flag_en.png", "greyhouse": "sprites/flag_de.png",
    "house_active": "Canvas/Portrait/Pages/House",
    "setting": "Canvas/Portrait/Tabs/Setting", "redsetting": "sprites/flag_en.png", "greysetting": "sprites/flag_de.png",
    "setting_active": "Canvas/Portrait/Pages/Setting",
    "more": "Canvas/Portrait/Tabs/More", "redmore": "sprites/flag_en.png", "greymore": "sprites/flag_de.png",
    "more_active": "Canvas/Portrait/Pages/More",
    "profile": "Canvas/Portrait/Tabs/Profile", "redprofile": "sprites/flag_en.png", "greyprofile": "sprites/flag_de.png",
    "profile_active": "Canvas/Portrait/Pages/Profile",
    "dropdown": "Selector"}}]})";

// One press and what it has to leave behind. The language is the index stored in the preferences,
// and the tab is the node name under both Tabs and Pages.
struct TabCase {
  const char* label;
  void (UIScript::*handler)();
  int language;
  const char* tab;
  const char* header;
  float alpha;
};

// GoogleTest finds this by argument-dependent lookup and prints the label on a failure instead of
// the bytes of the struct.
void PrintTo(const TabCase& c, std::ostream* out) { *out << c.label; }

// These names complete both the Tabs and the Pages paths, so a button and its page must be named
// alike.
const char* const kTabs[] = {"House", "Setting", "More", "Profile"};

}  // namespace

struct TabBar : ShellTest {
  UIScript& menu() { return get<UIScript>("Menu"); }
  std::string sprite(const char* t) { return get<Image>(std::string("Canvas/Portrait/Tabs/") + t).sprite().path; }
  Color panel(const char* name) { return get<Image>(std::string("Canvas/Portrait/") + name).color(); }
};

// The parameter is added in a class of its own, so that TabBar can still be used by a plain
// TEST_F, which has no parameter to offer.
struct Tabs : TabBar, ::testing::WithParamInterface<TabCase> {};

TEST_P(Tabs, EachTabSetsItsSpritePageHeaderAndPanels) {
  const TabCase& c = GetParam();
  // The index must be stored before the scene opens, because the selector takes it over while it
  // starts. The assertion below stops the test if it did not, since each header check would then
  // compare against the wrong language.
  phone.prefs().set_int("_language_index", c.language);
  open(kTabScene);
  ASSERT_EQ(get<LangDropDown>("Selector").drp->value(), c.language);
  // Start from another tab, so that every value the handler sets shows.
  menu().profile_click();
  (menu().*c.handler)();
  // Each tab is checked, not just the pressed one, so a handler that forgets to grey a button or
  // hide a page fails here. In the two profile cases both presses are the same, and the change
  // that shows is the one from the authored scene, where the House page is open.
  for (const char* t : kTabs) {
    SCOPED_TRACE(t);
    const bool selected = std::string(t) == c.tab;
    EXPECT_EQ(sprite(t), selected ? kRed : kGrey);
    EXPECT_EQ(active(std::string("Canvas/Portrait/Pages/") + t), selected);
  }
  EXPECT_EQ(text("Canvas/Portrait/Header"), c.header);
  EXPECT_EQ(panel("MainPanel"), (Color{0.2f, 0.4f, 0.6f, c.alpha})) << "red, green and blue stay";
  EXPECT_EQ(panel("HeaderPanel"), (Color{0.1f, 0.3f, 0.5f, c.alpha}));
  // The same press again changes nothing further.
  (menu().*c.handler)();
  EXPECT_EQ(text("Canvas/Portrait/Header"), c.header);
  EXPECT_EQ(panel("MainPanel").a, c.alpha);
}

// The labels become part of the test names, so they must be unique and consist of letters, digits
// and underscores. House has the same header in both languages. Profile is the tab that makes both
// panels fully transparent; the others set the same alpha of 255.
INSTANTIATE_TEST_SUITE_P(
    Languages, Tabs,
    ::testing::Values(TabCase{"house_english", &UIScript::house_click, 1, "House", "BY ORVANEX", 255.0f},
                      TabCase{"house_german", &UIScript::house_click, 0, "House", "BY ORVANEX", 255.0f},
                      TabCase{"profile_english", &UIScript::profile_click, 1, "Profile", "PROFILE", 0.0f},
                      TabCase{"profile_german", &UIScript::profile_click, 0, "Profile", "PROFIL", 0.0f},
                      TabCase{"setting_english", &UIScript::setting_click, 1, "Setting", "SETTINGS", 255.0f},
                      TabCase{"setting_german", &UIScript::setting_click, 0, "Setting", "Einstellungen", 255.0f},
                      TabCase{"more_english", &UIScript::more_click, 1, "More", "MORE", 255.0f},
                      TabCase{"more_german", &UIScript::more_click, 0, "More", "MEHR", 255.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TabBar, ATabButtonWithoutAnImageEndsTheHandlerWhereItFails) {
  open(kTabScene);
  // Setting is handled before More within setting_click, so exactly one wanted sprite is already
  // in place when the missing image throws. The handler is called directly here, which lets the
  // exception reach the test.
  get<Button>("Canvas/Portrait/Tabs/More").set_target_graphic(nullptr);
  EXPECT_THROW(menu().setting_click(), EmptyReference);
  EXPECT_EQ(sprite("Setting"), kRed) << "the sprites before it are set";
  EXPECT_TRUE(active("Canvas/Portrait/Pages/House")) << "the pages come after the sprites";
}

namespace {

// Model and its child both carry the obstacle tag, so cancel finds a parent and its child in the
// same search and has to cope with removing both. Stored has the tag too but is inactive. The
// three hint images are active themselves although their screens start hidden, which is why the
// first pass can show them by switching on the screen alone.
const char* const kInstructionScene = R"(
  {"name": "Indicator"},
  {"name": "Model", "tag": "obstacle", "children": [{"name": "Part", "tag": "obstacle"}]},
  {"name": "Cone", "tag": "up"},
  {"name": "Stored", "tag": "obstacle", "active": false},
  {"name": "UI", "children": [
    {"name": "Instructions"}, {"name": "Main", "active": false},
    {"name": "PlaceButton"}, {"name": "DoneButton", "active": false},
    {"name": "Place"},
    {"name": "Zoom", "active": false, "children": [{"name": "Image"}]},
    {"name": "Move", "active": false, "children": [{"name": "Image"}]},
    {"name": "Particle", "active": false, "children": [{"name": "Image"}]},
    {"name": "SetA", "children": [{"name": "One"}, {"name": "Two"}]},
    {"name": "SetB", "children": [{"name": "One", "active": false}]}]},
  {"name": "Menu", "components": [{"type": "UIScript", "fields": {
    "place_buuton": "UI/PlaceButton", "done_button": "UI/DoneButton", "placementindicator": "Indicator",
    "placescreen": "UI/Place", "zoomscreen": "UI/Zoom", "zoomimage": "UI/Zoom/Image",
    "movescreen": "UI/Move", "moveimage": "UI/Move/Image",
    "particlesystemscreen": "UI/Particle", "particleimage": "UI/Particle/Image",
    "instruction_page": "UI/Instructions", "main_instruction": "UI/Main",
    "changingui1": ["UI/SetA/One", "UI/SetA/Two"], "changingui2": ["UI/SetB/One"]}}]})";

}  // namespace

// Each test gets a freshly opened scene, so timers and hidden images do not carry over from one
// test to the next.
struct Instructions : ShellTest {
  void SetUp() override { open(kInstructionScene); }
  UIScript& menu() { return get<UIScript>("Menu"); }
  // The hint screens and the buttons, as cancel sets them.
  void expect_start_screens() {
    // The three hint images are left out on purpose: cancel resets the screens around them but
    // does not show an image again that a timer has hidden.
    EXPECT_TRUE(active("UI/Instructions"));
    EXPECT_FALSE(active("UI/Main"));
    EXPECT_TRUE(active("UI/Place"));
    EXPECT_FALSE(active("UI/Zoom"));
    EXPECT_FALSE(active("UI/Move"));
    EXPECT_FALSE(active("UI/Particle"));
    EXPECT_TRUE(active("Indicator"));
    EXPECT_TRUE(active("UI/PlaceButton"));
    EXPECT_FALSE(active("UI/DoneButton"));
  }
  // Runs the time up to just before a timer of three seconds started now ends, and checks the
  // image is still shown then and hidden on the frame that reaches the three seconds.
  void expect_hidden_after_three_seconds(const std::string& image) {
    // Call this directly after the press, with no step in between. The 2.9 seconds and the one
    // step of 0.1 add up to the three seconds only if the timer has just started.
    sim.step_seconds(2.9);
    EXPECT_TRUE(active(image)) << image << " before three seconds";
    sim.step();
    EXPECT_FALSE(active(image)) << image << " at three seconds";
  }
};

TEST_F(Instructions, AFullPassACancelAndASecondPass) {
  // Placing swaps the two buttons and hides the indicator. The hint screens do not move on until
  // done is pressed.
  menu().place();
  EXPECT_FALSE(active("UI/PlaceButton"));
  EXPECT_TRUE(active("UI/DoneButton"));
  EXPECT_FALSE(active("Indicator"));

  menu().done_click_place();
  EXPECT_FALSE(active("UI/Place"));
  EXPECT_TRUE(active("UI/Zoom"));
  expect_hidden_after_three_seconds("UI/Zoom/Image");
  EXPECT_TRUE(active("UI/Zoom")) << "the screen stays, only its image goes";

  menu().done_click_zoom();
  EXPECT_FALSE(active("UI/Zoom"));
  EXPECT_TRUE(active("UI/Move"));
  expect_hidden_after_three_seconds("UI/Move/Image");

  // The particle screen takes the place of the move screen, although no separate press closes the
  // move screen.
  menu().done_click_particle();
  EXPECT_TRUE(active("UI/Particle"));
  EXPECT_FALSE(active("UI/Move"));
  expect_hidden_after_three_seconds("UI/Particle/Image");

  menu().cancel();
  expect_start_screens();
  sim.step();
  // The nodes are looked up after a frame has passed, so the test holds whether they are removed
  // at once or at the end of the frame.
  EXPECT_EQ(phone.try_node("Model"), nullptr) << "the placed model goes";
  EXPECT_EQ(phone.try_node("Cone"), nullptr) << "and what is tagged up";
  EXPECT_NE(phone.try_node("Stored"), nullptr) << "an inactive obstacle is not found, so it stays";

  // The second pass: only the particle image shows again.
  menu().place();
  menu().done_click_place();
  // The first pass's timer switched this image off, and done_click_place shows the screen without
  // switching its image on again. The move image behaves the same way two presses later.
  EXPECT_FALSE(active("UI/Zoom/Image"));
  menu().done_click_zoom();
  EXPECT_FALSE(active("UI/Move/Image"));
  menu().done_click_particle();
  // Unlike the other two handlers, done_click_particle switches its image on itself, so this hint
  // returns in each pass.
  EXPECT_TRUE(active("UI/Particle/Image"));
  expect_hidden_after_three_seconds("UI/Particle/Image");
  EXPECT_FALSE(active("UI/Zoom/Image"));
  EXPECT_FALSE(active("UI/Move/Image"));

  // A cancel with nothing placed resets the screens and destroys nothing.
  menu().cancel();
  expect_start_screens();
  sim.step();
  // Model and Cone went with the first cancel, so the search now finds no active tagged node. That
  // must count as an ordinary result and not as a failure.
  EXPECT_NE(phone.try_node("Stored"), nullptr);
  EXPECT_EQ(failures(), 0) << phone.lines().back();
}

TEST_F(Instructions, ACancelDoesNotStopARunningTimer) {
  menu().done_click_place();
  menu().done_click_zoom();
  sim.step_seconds(1.0);
  menu().cancel();
  // The screen is hidden and its image still reports active, so the helper reads a node's own flag
  // and not whether its parents are shown. This is what makes the running timer observable.
  EXPECT_FALSE(active("UI/Move"));
  EXPECT_TRUE(active("UI/Move/Image"));
  sim.step_seconds(2.0);
  EXPECT_FALSE(active("UI/Move/Image")) << "three seconds after the press, with its screen already hidden";
}

// The presses come at 0, 2 and 3 seconds. The first timer ends at 3, just before the third press
// shows the image again, and the second ends at 5, which hides it although the third press's own
// three seconds last until 6. A handler that restarted one shared timer would fail at the first
// check.
TEST_F(Instructions, TwoPressesStartTwoTimers) {
  menu().done_click_particle();
  sim.step_seconds(2.0);
  menu().done_click_particle();
  sim.step_seconds(1.0);
  EXPECT_FALSE(active("UI/Particle/Image")) << "the first timer hides it";
  menu().done_click_particle();
  EXPECT_TRUE(active("UI/Particle/Image"));
  sim.step_seconds(1.9);
  EXPECT_TRUE(active("UI/Particle/Image"));
  sim.step();
  EXPECT_FALSE(active("UI/Particle/Image")) << "the second press's timer, three seconds after it";
}

TEST_F(Instructions, TheTimersEndWithTheBehaviour) {
  menu().done_click_place();
  // Deactivating the node is enough to end its timers. Four seconds is well past the moment at
  // which the image would have been hidden.
  phone.node("Menu").set_active(false);
  sim.step_seconds(4.0);
  EXPECT_TRUE(active("UI/Zoom/Image"));
}

// The scene starts in the state that change_ui2 sets, with the first set shown and the second
// hidden. It is therefore called after change_ui1, as otherwise its checks would pass even if it
// did nothing.
TEST_F(Instructions, TheMainInstructionAndTheTwoWidgetSets) {
  menu().activate_instruction();
  EXPECT_FALSE(active("UI/Instructions"));
  EXPECT_TRUE(active("UI/Main"));
  menu().change_ui1();
  EXPECT_FALSE(active("UI/SetA/One"));
  EXPECT_FALSE(active("UI/SetA/Two"));
  EXPECT_TRUE(active("UI/SetB/One"));
  menu().change_ui2();
  EXPECT_TRUE(active("UI/SetA/One"));
  EXPECT_TRUE(active("UI/SetA/Two"));
  EXPECT_FALSE(active("UI/SetB/One"));
}

// This runs on a simulation of its own because it needs none of the menu fixture. The frame in
// between lets the three behaviours start, and the count shows that each type name was recognised
// and attached.
TEST(Placeholders, TheThreeEmptyBehavioursAttach) {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  phone.open_scene_json(R"({"nodes": [{"name": "A", "components": [
    {"type": "Ui_controller"}, {"type": "ActiveObjCheck"}, {"type": "NewBehaviourScript"}]}]})");
  sim.step();
  EXPECT_EQ(phone.node("A").components().size(), 3u);
}
