// The layout mode: applied on the first frame (wiped store, no key, modes 1, 0 and others), the
// switches' handlers with their labels and stored modes, the dropdowns' mirroring exchange, and
// Comman's pair of text-mesh dropdowns.

#include "shell/orient_toggle.h"

#include <optional>

#include "platform/ui/dropdown.h"
#include "shell/Comman.h"
#include "shell_fixture.h"

using namespace platform;

namespace {

// `bind` binds the dropdowns to their mirroring handlers, as a scene does.
std::string layout_scene(bool delete_all, bool bind) {
  // Both event fragments start with a comma because they are spliced in right after the closing
  // brace of a dropdown's "fields", making "events" its sibling. With bind false they are empty
  // strings and the JSON stays valid, and a change of a dropdown then runs no handler.
  const std::string landscape_events =
      bind ? R"(, "events": {"onValueChanged": [{"node": "Orient", "component": "orient_toggle", "handler": "ChangeLayOutForLandscap"}]})" : "";
  const std::string portrait_events =
      bind ? R"(, "events": {"onValueChanged": [{"node": "Orient", "component": "orient_toggle", "handler": "ChangeLayoutPortrait"}]})" : "";
  // Returns two sibling nodes joined by a comma, without enclosing brackets, so the caller has to
  // place them in a "nodes" array. The option order matters: index 0 is landscape and 1 is
  // portrait, the same numbers as the stored modes. The dropdowns are authored apart, at 1 and 0,
  // so that a test can tell which of them was set.
  return std::string(R"(
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Landscape", "active": false, "children": [
        {"name": "Switch", "components": [{"type": "RectTransform"}, {"type": "Toggle", "fields": {"isOn": false}}]},
        {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "authored"}}]},
        {"name": "Layout", "components": [{"type": "RectTransform"},
          {"type": "Dropdown", "fields": {"options": ["landscape", "portrait"], "value": 1})") + landscape_events + R"(}]}]},
      {"name": "Portrait", "children": [
        {"name": "Switch", "components": [{"type": "RectTransform"}, {"type": "Toggle", "fields": {"isOn": true}}]},
        {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "authored"}}]},
        {"name": "Layout", "components": [{"type": "RectTransform"},
          {"type": "Dropdown", "fields": {"options": ["landscape", "portrait"], "value": 0})" + portrait_events + R"(}]}]}]},
    {"name": "Orient", "components": [{"type": "orient_toggle", "fields": {
      "landscape": "Canvas/Landscape/Switch", "potrait": "Canvas/Portrait/Switch",
      "landscapetext": "Canvas/Landscape/Label", "potraittext": "Canvas/Portrait/Label",
      "potrait_orien": "Canvas/Portrait", "landscape_orien": "Canvas/Landscape",
      "Landscap": "Canvas/Landscape/Layout", "Portrait": "Canvas/Portrait/Layout",
      "deletAll": )" + (delete_all ? "true" : "false") + "}}]}";
}

struct FirstFrameCase {
  // Becomes part of the generated test's name, so it has to be unique in the table and hold
  // letters, digits and underscores only.
  const char* label;
  bool delete_all;
  // An empty value means that the key is not written at all, which is a different case from a
  // stored 0.
  std::optional<int> stored;
  Orientation screen;
  // Expected after the first frame.
  bool portrait_root, landscape_root;
  int landscape_dropdown, portrait_dropdown;
  // Empty when the frame must ask for no orientation; the screen is then expected to stay as the
  // `screen` field set it.
  std::optional<Orientation> requested;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside the
// struct; a failing case then prints its label instead of raw bytes.
void PrintTo(const FirstFrameCase& c, std::ostream* out) { *out << c.label; }

}  // namespace

struct Layout : ShellTest {
  orient_toggle& orient() { return get<orient_toggle>("Orient"); }
  Dropdown& dropdown(const char* copy) { return get<Dropdown>(std::string("Canvas/") + copy + "/Layout"); }
  Orientation orientation() { return phone.app().screen().orientation(); }
  // The default of -1 keeps an absent key apart from the modes 0 and 1.
  int stored() { return phone.prefs().get_int("Landscap", -1); }
};

// ShellTest already brings the GoogleTest base, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
struct FirstFrame : Layout, ::testing::WithParamInterface<FirstFrameCase> {};

TEST_P(FirstFrame, AppliesTheStoredMode) {
  const FirstFrameCase& c = GetParam();
  // Screen and store are prepared before the scene opens, because the mode is read and applied on
  // the first frame.
  phone.app().screen().set_orientation(c.screen);
  if (c.stored) phone.prefs().set_int("Landscap", *c.stored);
  // An unrelated key: it tells a wipe of the whole store from a removal of the layout key alone.
  phone.prefs().set_int("DarkMood", 1);
  // The dropdowns are left unbound, so their values show what the first frame itself sets. Mode 1
  // moves the portrait dropdown from 0 to 1 and finds the landscape one at 1 already; mode 0 moves
  // the landscape dropdown from 1 to 0.
  open(layout_scene(c.delete_all, false));
  EXPECT_EQ(active("Canvas/Portrait"), c.portrait_root);
  EXPECT_EQ(active("Canvas/Landscape"), c.landscape_root);
  EXPECT_EQ(dropdown("Landscape").value(), c.landscape_dropdown);
  EXPECT_EQ(dropdown("Portrait").value(), c.portrait_dropdown);
  EXPECT_EQ(phone.app().last_frame_requests().orientation, c.requested);
  EXPECT_EQ(orientation(), c.requested.value_or(c.screen));
  if (c.delete_all) {
    EXPECT_TRUE(phone.prefs().values().empty()) << "the whole store";
    // The remaining checks expect the keys to be still there, which cannot hold after a wipe.
    return;
  }
  EXPECT_EQ(phone.prefs().has_key("Landscap"), c.stored.has_value()) << "the first frame stores nothing";
  EXPECT_TRUE(phone.prefs().has_key("DarkMood"));
  if (c.stored) {
    EXPECT_EQ(app_lines().front(), std::to_string(*c.stored));
  }
}

// In "wipe" the stored 1 is gone before it can count: no orientation is requested and the portrait
// dropdown stays at 0. In "other_number" the 5 is neither mode, yet the key exists, so the copy
// does not follow the landscape screen either and the authored portrait root stays. Compare
// "no_key_on_a_landscape_screen", where the absent key lets the landscape copy show.
INSTANTIATE_TEST_SUITE_P(
    Modes, FirstFrame,
    ::testing::Values(
        FirstFrameCase{"wipe", true, 1, Orientation::landscape_right, true, false, 1, 0, std::nullopt},
        FirstFrameCase{"no_key_on_a_portrait_screen", false, std::nullopt, Orientation::portrait, true, false, 1, 0,
                       std::nullopt},
        // A screen left in landscape by the scene before: the copy that fits it shows.
        FirstFrameCase{"no_key_on_a_landscape_screen", false, std::nullopt, Orientation::landscape_left, false, true, 1, 0,
                       std::nullopt},
        FirstFrameCase{"portrait", false, 1, Orientation::landscape_right, true, false, 1, 1, Orientation::portrait},
        FirstFrameCase{"landscape", false, 0, Orientation::portrait, false, true, 0, 0, Orientation::landscape_left},
        FirstFrameCase{"other_number", false, 5, Orientation::landscape_right, true, false, 1, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Layout, AfterALandscapeSceneTheNextSceneShowsItsLandscapeCopyUntilTheUserChooses) {
  open(layout_scene(false, true));
  phone.app().screen().set_orientation(Orientation::landscape_left);  // as newscene leaves it
  open(layout_scene(false, true));
  EXPECT_TRUE(active("Canvas/Landscape"));
  EXPECT_FALSE(active("Canvas/Portrait"));
  EXPECT_FALSE(phone.prefs().has_key("Landscap"));
  // The landscape dropdown is authored at 1, so it is first moved to 0 silently; picking 1 is then
  // a real change that runs the bound handler.
  dropdown("Landscape").set_value_without_notify(0);
  dropdown("Landscape").set_value(1);  // the user picks portrait
  EXPECT_EQ(orientation(), Orientation::portrait);
  EXPECT_TRUE(active("Canvas/Portrait"));
  EXPECT_EQ(stored(), 1);
}

// With nothing stored the screen follows the phone, and the copy shown follows the screen: nothing
// stored, the dropdowns and switches as they were, no orientation asked for.
TEST_F(Layout, WithNoStoredModeTheCopyFollowsTheTurnedPhone) {
  open(layout_scene(false, true));
  // The phone starts in portrait, so each of the three entries is a real turn, and the last one
  // shows that the copy still follows after a turn back.
  for (const Orientation held : {Orientation::landscape_left, Orientation::portrait, Orientation::landscape_left}) {
    SCOPED_TRACE(static_cast<int>(held));
    EXPECT_TRUE(phone.app().screen().turn_phone(held));
    sim.step();
    const bool wide = held == Orientation::landscape_left;
    EXPECT_EQ(orientation(), held);
    EXPECT_EQ(active("Canvas/Landscape"), wide);
    EXPECT_EQ(active("Canvas/Portrait"), !wide);
    EXPECT_FALSE(phone.prefs().has_key("Landscap"));
    // The handlers are bound here, so a dropdown changed with notification would also have stored
    // a mode.
    EXPECT_EQ(dropdown("Landscape").value(), 1);
    EXPECT_EQ(dropdown("Portrait").value(), 0);
    EXPECT_FALSE(on("Canvas/Landscape/Switch"));
    EXPECT_TRUE(on("Canvas/Portrait/Switch"));
    EXPECT_EQ(phone.app().last_frame_requests().orientation, std::nullopt);
  }
}

// The first frame that applies a stored mode is the app setting the orientation: a turn of the
// phone leaves the screen and the copy as they are, for the rest of the run (a scene opened
// later too).
TEST_F(Layout, OnceTheAppHasSetAnOrientationTurningThePhoneLeavesIt) {
  for (const auto& [mode, set] : {std::pair{1, Orientation::portrait}, std::pair{0, Orientation::landscape_left}}) {
    SCOPED_TRACE(mode);
    // A new phone for each mode, because the lock lasts for the whole run and the first pass would
    // otherwise carry over into the second.
    Sim own{0.1};
    Sim::Phone& p = own.add_phone();
    p.prefs().set_int("Landscap", mode);
    p.open_scene_json(std::string(R"({"nodes": [)") + kPrefsNode + ", " + layout_scene(false, true) + "]}");
    own.step();
    // Whichever mode is set, one of these turns matches the screen and the other does not;
    // turn_phone reports false for both.
    for (const Orientation held : {Orientation::landscape_left, Orientation::portrait}) {
      EXPECT_FALSE(p.app().screen().turn_phone(held));
      own.step();
      EXPECT_EQ(p.app().screen().orientation(), set);
      EXPECT_EQ(p.node("Canvas/Portrait").active_self(), mode == 1);
      EXPECT_EQ(p.node("Canvas/Landscape").active_self(), mode == 0);
    }
    // Without the key the second scene has no mode to apply, so what keeps the screen in place can
    // only be the orientation set earlier in the run.
    p.prefs().delete_key("Landscap");
    p.open_scene_json(std::string(R"({"nodes": [)") + kPrefsNode + ", " + layout_scene(false, true) + "]}");
    own.step();
    // The phone is turned to the orientation opposite to the one set, since a matching turn would
    // prove nothing.
    p.app().screen().turn_phone(mode == 1 ? Orientation::landscape_left : Orientation::portrait);
    own.step();
    EXPECT_EQ(p.app().screen().orientation(), set) << "the lock holds across loads";
  }
}

// A test that sets the screen directly, with nothing stored, gets the copy that fits it too.
TEST_F(Layout, AScreenTurnedByATestShowsTheCopyThatFitsIt) {
  open(layout_scene(false, false));
  phone.app().screen().set_orientation(Orientation::landscape_left);
  sim.step();
  EXPECT_TRUE(active("Canvas/Landscape"));
  EXPECT_FALSE(active("Canvas/Portrait"));
  // The key is written after the first frame and names the copy already shown. The screen then
  // turns to portrait and the landscape copy stays, so the store also counts for turns later in
  // the scene.
  phone.prefs().set_int("Landscap", 0);
  phone.app().screen().set_orientation(Orientation::portrait);
  sim.step();
  EXPECT_TRUE(active("Canvas/Landscape")) << "a stored mode keeps its copy";
}

struct SwitchCase {
  const char* label;
  // Called directly on the component, so the scene needs no event binding for the switches.
  void (orient_toggle::*handler)();
  const char* pressed;
  bool pressed_on;
  // Expected: each handler sets one switch only (on the portrait one, or off the landscape one).
  bool landscape_switch, portrait_switch;
  // Both label texts are compared exactly, spelling included.
  const char* landscape_label;
  const char* portrait_label;
  Orientation orientation;
  int stored;
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.label; }

struct Switches : Layout, ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switches, ChangeAndChange2) {
  const SwitchCase& c = GetParam();
  open(layout_scene(false, false));
  // Both switches start opposite to the pressed state and then the pressed one is set, all without
  // notification, so a second switch that ends in the pressed state was moved by the handler. For
  // "change_on" both start off, the landscape one goes on, and change() has to turn the portrait
  // one on. For "change2_on" the landscape one has to stay off.
  get<Toggle>("Canvas/Landscape/Switch").set_is_on_without_notify(!c.pressed_on);
  get<Toggle>("Canvas/Portrait/Switch").set_is_on_without_notify(!c.pressed_on);
  get<Toggle>(std::string("Canvas/") + c.pressed + "/Switch").set_is_on_without_notify(c.pressed_on);
  (orient().*c.handler)();
  EXPECT_EQ(on("Canvas/Landscape/Switch"), c.landscape_switch);
  EXPECT_EQ(on("Canvas/Portrait/Switch"), c.portrait_switch);
  EXPECT_EQ(text("Canvas/Landscape/Label"), c.landscape_label);
  EXPECT_EQ(text("Canvas/Portrait/Label"), c.portrait_label);
  EXPECT_EQ(orientation(), c.orientation);
  EXPECT_EQ(active("Canvas/Portrait"), c.orientation == Orientation::portrait);
  EXPECT_EQ(active("Canvas/Landscape"), c.orientation != Orientation::portrait);
  EXPECT_EQ(stored(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, Switches,
    ::testing::Values(SwitchCase{"change_on", &orient_toggle::change, "Landscape", true, true, true, "landscape",
                                 "landcape", Orientation::portrait, 1},
                      SwitchCase{"change_off", &orient_toggle::change, "Landscape", false, false, true, "potrait",
                                 "potrait", Orientation::landscape_left, 0},
                      SwitchCase{"change2_on", &orient_toggle::change2, "Portrait", true, false, true, "landscape",
                                 "landcape", Orientation::portrait, 1},
                      SwitchCase{"change2_off", &orient_toggle::change2, "Portrait", false, false, false, "potrait",
                                 "potrait", Orientation::landscape_left, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Layout, TheMirroringExchangeEndsAfterOneExtraRun) {
  open(layout_scene(false, true));
  phone.log().clear();
  // The user picks portrait in the landscape copy: its handler sets the portrait dropdown, whose
  // handler runs once more, finds the pair equal and ends the exchange.
  dropdown("Landscape").set_value(0);
  phone.log().clear();
  dropdown("Landscape").set_value(1);
  // The landscape handler logs its own index and the portrait one's before copying, hence "1 - 0".
  // Setting the portrait dropdown runs the other handler inside the first, giving "1" and a "Val -
  // 1"; the last line comes from the outer handler.
  EXPECT_EQ(app_lines(), (std::vector<std::string>{"1 - 0", "1", "Val - 1", "Val - 1"}));
  EXPECT_EQ(dropdown("Portrait").value(), 1);
  EXPECT_EQ(orientation(), Orientation::portrait);
  EXPECT_TRUE(active("Canvas/Portrait"));

  phone.log().clear();
  // The other direction starts with both at 1. The portrait handler logs just its own index and
  // then sets the landscape dropdown, whose nested handler finds the pair equal and logs "0 - 0".
  dropdown("Portrait").set_value(0);
  EXPECT_EQ(app_lines(), (std::vector<std::string>{"0", "0 - 0", "Val - 0", "Val - 0", "Val - 0"}))
      << "the landscape handler stores mode 0 once more after its view";
  EXPECT_EQ(dropdown("Landscape").value(), 0);
  EXPECT_EQ(orientation(), Orientation::landscape_left);
  EXPECT_TRUE(active("Canvas/Landscape"));
  EXPECT_EQ(stored(), 0);
}

TEST_F(Layout, TheFirstFrameSetsOneDropdownAndItsHandlerTheRest) {
  phone.prefs().set_int("Landscap", 1);
  open(layout_scene(false, true));
  // The mode read, then the portrait dropdown's handler (its index, the view it switches to).
  EXPECT_EQ(app_lines(), (std::vector<std::string>{"1", "1", "Val - 1"}));
  EXPECT_EQ(dropdown("Portrait").value(), 1);
  // Already 1 as authored, so the landscape handler has nothing to react to and the log above
  // holds no line with a pair of indexes.
  EXPECT_EQ(dropdown("Landscape").value(), 1);
  EXPECT_EQ(orientation(), Orientation::portrait);
  EXPECT_EQ(failures(), 0);
}

TEST(CommanPair, EachCopiesItsIndexAsZeroOrOne) {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  phone.open_scene_json(R"({"nodes": [
    {"name": "L", "components": [{"type": "TextMeshDropdown", "fields": {"options": ["a", "b", "c"], "value": 2}}]},
    {"name": "P", "components": [{"type": "TextMeshDropdown", "fields": {"options": ["a", "b"]}}]},
    {"name": "Pair", "components": [{"type": "Comman", "fields": {"Landscap": "L", "Portrait": "P"}}]}]})");
  sim.step();
  Comman& pair = phone.component<Comman>("Pair");
  // L stands at 2 and P at its default 0. A nonzero index is copied as 1, so P gets 1 and not 2,
  // and the logged "2 - 0" shows P as it was before the copy.
  pair.ChangeLayOutForLandscap();
  EXPECT_EQ(phone.component<TextMeshDropdown>("P").value(), 1);
  EXPECT_EQ(phone.lines().back(), "2 - 0");
  // P goes back to 0 silently, so the next call has to bring L from 2 down to 0.
  phone.component<TextMeshDropdown>("P").set_value_without_notify(0);
  pair.ChangeLayoutPortrait();
  EXPECT_EQ(phone.component<TextMeshDropdown>("L").value(), 0);
  EXPECT_EQ(phone.lines().back(), "0");
}

// The scenes other than the menu hold the layout roots only: the stored mode still turns the screen.
TEST_F(Layout, AScreenWithoutTheLayoutWidgetsAppliesTheRootsAndTheOrientation) {
  for (const auto& [mode, expected] : {std::pair{1, Orientation::portrait}, std::pair{0, Orientation::landscape_left}}) {
    SCOPED_TRACE(mode);
    // The screen starts opposite to the expected orientation, so the check below fails unless the
    // stored mode turned it.
    phone.app().screen().set_orientation(mode == 1 ? Orientation::landscape_left : Orientation::portrait);
    phone.prefs().set_int("Landscap", mode);
    // Both roots are authored inactive, so the one that shows must have been activated by the
    // component. Its switch, label and dropdown fields are left out, and the failure count below
    // checks that this causes no error.
    open(R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "orient_toggle", "fields": {
               "potrait_orien": "Canvas/Portrait", "landscape_orien": "Canvas/Landscape"}}], "children": [
             {"name": "Portrait", "active": false}, {"name": "Landscape", "active": false}]})");
    EXPECT_EQ(orientation(), expected);
    EXPECT_EQ(active("Canvas/Portrait"), mode == 1);
    EXPECT_EQ(active("Canvas/Landscape"), mode == 0);
    EXPECT_EQ(failures(), 0);
  }
}
