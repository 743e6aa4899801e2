// Widgets: values set from code, layout, raycasts, and the pointer working them in the UI step;
// canvases scaling to the screen and the order of their layers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine_test_types.h"
#include "platform/services/screen.h"
#include "platform/sim/sim.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_drawing.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/raycaster.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

using namespace platform;

namespace {

// A 1080 x 2340 portrait screen with a full-screen background, a panel in the lower half and
// widgets on the panel; every widget reports to Canvas/Manager's Target.
const char* kScreen = R"({"nodes": [
  {"name": "Canvas", "layer": 5, "components": [{"type": "Canvas"}, {"type": "UiRaycaster"}], "children": [
    {"name": "Background", "layer": 5, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Image", "fields": {"color": [0.1, 0.1, 0.1]}}]},
    {"name": "Panel", "layer": 5, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]}},
      {"type": "Image"}], "children": [
      {"name": "Button", "layer": 5, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 300], "sizeDelta": [400, 100]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"targetGraphic": "Canvas/Panel/Button"}, "events": {
          "onClick": [{"node": "Canvas/Manager", "component": "Target", "handler": "Hit"}],
          "onPointerDown": [{"node": "Canvas/Manager", "component": "Target", "handler": "Say", "arg": "down"}],
          "onPointerUp": [{"node": "Canvas/Manager", "component": "Target", "handler": "Say", "arg": "up"}]}}],
        "children": [{"name": "Label", "layer": 5, "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Text", "fields": {"text": "Press"}}]}]},
      {"name": "Toggle", "layer": 5, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 100], "sizeDelta": [100, 100]}},
        {"type": "Image"},
        {"type": "Toggle", "events": {"onValueChanged": [
          {"node": "Canvas/Manager", "component": "Target", "handler": "Flag", "pass_value": true}]}}]},
      {"name": "Dropdown", "layer": 5, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -100], "sizeDelta": [400, 80]}},
        {"type": "Image"},
        {"type": "Dropdown", "fields": {"options": ["Deutsch", "English", "Bahasa"], "value": 1,
                                        "captionText": "Canvas/Panel/Dropdown/Caption"},
         "events": {"onValueChanged": [
          {"node": "Canvas/Manager", "component": "Target", "handler": "Count", "pass_value": true}]}}],
        "children": [{"name": "Caption", "layer": 5, "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "Slider", "layer": 5, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -300], "sizeDelta": [1000, 50]}},
        {"type": "Image"},
        {"type": "Slider", "fields": {"minValue": 0, "maxValue": 10}, "events": {"onValueChanged": [
          {"node": "Canvas/Manager", "component": "Target", "handler": "Level", "pass_value": true}]}}]},
      {"name": "Pad", "layer": 5, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 480], "sizeDelta": [400, 100]}},
        {"type": "Image"},
        {"type": "Selectable", "events": {"onDrag": [
          {"node": "Canvas/Manager", "component": "Target", "handler": "Hit"},
          {"node": "Canvas/Manager", "component": "Target", "handler": "Point", "pass_value": true},
          {"node": "Canvas/Manager", "component": "Target", "handler": "Point", "arg": [7, 8]}]}}]},
      {"name": "Field", "layer": 5, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -450], "sizeDelta": [600, 80]}},
        {"type": "Image"},
        {"type": "TextMeshInputField", "fields": {"characterLimit": 8}, "events": {
          "onValueChanged": [{"node": "Canvas/Manager", "component": "Target", "handler": "Say", "pass_value": true}],
          "onEndEdit": [{"node": "Canvas/Manager", "component": "Target", "handler": "Say", "arg": "end edit"}]}}]}
    ]},
    {"name": "Manager", "components": [{"type": "Target"}]}
  ]}
]})";

// Gives each test a fresh simulation with one phone showing kScreen. The step lets the scene start
// before anything is checked, and clearing the log afterwards matters because many tests compare
// phone.lines() with a complete list. The phone is a reference into sim, so sim has to be declared
// first.
struct UiTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  void SetUp() override {
    phone.open_scene_json(kScreen);
    sim.step();
    phone.log().clear();
  }
  // The paths of the nodes hit at a screen point, the frontmost first. It asks the raycaster
  // directly, so changes to the tree show without a step.
  std::vector<std::string> paths_at(Vec2 point) {
    std::vector<std::string> out;
    for (const auto& hit : phone.app().ui().raycast(point)) out.push_back(hit.node->path());
    return out;
  }
};

}  // namespace

TEST_F(UiTest, LayoutFromAnchorsPivotAndSize) {
  EXPECT_EQ(ui_layout(phone.node("Canvas/Background")).screen_rect(), (Rect{0, 0, 1080, 2340}));
  // The panel's anchors span the full width and the lower half of the height: 2340 x 0.5 = 1170.
  EXPECT_EQ(ui_layout(phone.node("Canvas/Panel")).screen_rect(), (Rect{0, 0, 1080, 1170}));
  // Centred in the panel (540, 585), raised by 300.
  EXPECT_EQ(phone.component<RectTransform>("Canvas/Panel/Button").screen_rect(), (Rect{340, 835, 400, 100}));
  EXPECT_EQ(ui_layout(phone.node("Canvas/Panel/Button/Label")).screen_rect(), (Rect{340, 835, 400, 100}));

  auto& rt = phone.component<RectTransform>("Canvas/Panel");
  // The panel is stretched between its anchors, so its sizeDelta is added to 1080 x 1170. set_size
  // takes the final size instead and has to make up the difference: 500 - 1080 = -580 wide and 600
  // - 1170 = -570 high.
  rt.set_size({500, 600});
  EXPECT_EQ(rt.rect_size(), (Vec2{500, 600}));
  // A zero scale leaves no area, children included.
  phone.node("Canvas/Panel/Button").transform().set_local_scale({0, 0, 0});
  EXPECT_EQ(ui_layout(phone.node("Canvas/Panel/Button/Label")).screen_rect().width, 0.0f);
}

TEST_F(UiTest, RaycastHitsFrontToBackAndNothingOutsideTheRect) {
  // The point is the button's centre. Children lie in front of their parent and later siblings in
  // front of earlier ones, so the label comes first and the background last.
  EXPECT_EQ(paths_at({540, 885}), (std::vector<std::string>{"Canvas/Panel/Button/Label", "Canvas/Panel/Button",
                                                             "Canvas/Panel", "Canvas/Background"}));
  // One pixel left of the button, whose left edge is 540 - 200 = 340.
  EXPECT_EQ(paths_at({339, 885}), (std::vector<std::string>{"Canvas/Panel", "Canvas/Background"}));
  EXPECT_EQ(paths_at({540, 2000}), (std::vector<std::string>{"Canvas/Background"}));
  const auto hits = phone.app().ui().raycast({540, 885});
  EXPECT_EQ(hits.front().layer, 5);

  // The label goes with its inactive parent, which leaves the panel in front.
  phone.node("Canvas/Panel/Button").set_active(false);
  EXPECT_EQ(paths_at({540, 885}).front(), "Canvas/Panel");
  phone.component<Image>("Canvas/Panel").set_raycast_target(false);
  EXPECT_EQ(paths_at({540, 885}).front(), "Canvas/Background");
}

// Sort order decides between whole canvases, before the order of nodes within them. The cover is
// given no size of its own and still lies over the tested point. Changing the order moves it from
// the very front to behind the background.
TEST_F(UiTest, AHigherSortOrderCanvasIsHitFirst) {
  Node& overlay = phone.add_node("Overlay");
  overlay.add_component<Canvas>().sort_order = 1;
  overlay.add_component<UiRaycaster>();
  Node& cover = phone.add_node("Cover", &overlay);
  cover.add_component<Image>();
  EXPECT_EQ(paths_at({540, 885}).front(), "Overlay/Cover");
  overlay.get_component<Canvas>()->sort_order = -1;
  EXPECT_EQ(paths_at({540, 885}).front(), "Canvas/Panel/Button/Label");
  EXPECT_EQ(paths_at({540, 885}).back(), "Overlay/Cover");
}

// The frontmost hit is the label, which handles no press, so the press goes up to the button that
// holds it. The click comes after the release, hence "Hit" last.
TEST_F(UiTest, ATapClicksTheButtonUnderTheLabel) {
  sim.tap_widget(phone, "Canvas/Panel/Button");
  EXPECT_EQ(phone.lines(), (std::vector<std::string>{"Say down", "Say up", "Hit"}));
}

TEST_F(UiTest, ThePointerIsOverTheUiWhereAGraphicStopsIt) {
  // The background fills the screen and would stop the pointer everywhere; without it (540, 2000)
  // is empty, as the panel ends at 1170.
  phone.node("Canvas/Background").set_active(false);
  phone.touch_down(0, {540, 2000});
  sim.step();
  EXPECT_FALSE(phone.app().ui().pointer_over_ui());
  // The same touch changes the answer by moving: pointer_over_ui() goes by where the pointer is
  // now, unlike took(), which goes by where the touch landed.
  phone.touch_move(0, {540, 885});
  sim.step();
  EXPECT_TRUE(phone.app().ui().pointer_over_ui());
}

namespace {
// Whether the UI took each touch of this frame (1) or not (0), the fingers in order.
std::vector<int> taken(App& app) {
  // An ended touch is still listed in the frame in which it ends, so the result keeps an entry for
  // it there; the next test relies on that.
  std::vector<int> out;
  for (const Touch& t : app.input().touches()) out.push_back(app.ui().took(t) ? 1 : 0);
  return out;
}
}  // namespace

TEST_F(UiTest, TheUiTakesATouchThatLandsOnItForAsLongAsItLasts) {
  App& app = phone.app();
  phone.node("Canvas/Background").set_active(false);
  const Vec2 button = phone.widget_centre("Canvas/Panel/Button"), sky{540, 2000};
  phone.touch_down(0, button);
  phone.touch_down(1, sky);
  sim.step();
  EXPECT_EQ(taken(app), (std::vector<int>{1, 0})) << "the pointer on the button, finger 1 on nothing";
  // The two fingers swap places. If the current position decided, the answer would turn from {1,
  // 0} into {0, 1}.
  phone.touch_move(0, sky);
  phone.touch_move(1, button);
  sim.step();
  EXPECT_EQ(taken(app), (std::vector<int>{1, 0})) << "where a touch landed decides, not where it is";
  phone.touch_up(0, sky);
  phone.touch_up(1, button);
  sim.step();
  EXPECT_EQ(taken(app), (std::vector<int>{1, 0})) << "up to the frame it ends";
  phone.touch_down(0, sky);
  phone.touch_down(1, phone.widget_centre("Canvas/Panel/Toggle"));
  sim.step();
  EXPECT_EQ(taken(app), (std::vector<int>{0, 1})) << "a new touch is decided anew; any finger on a widget is the UI's";
  // Both fingers are lifted and a frame passes before the background returns, so the next touch is
  // a new one, decided with the background in place, and the list has one entry.
  phone.touch_up(0, sky);
  phone.touch_up(1, sky);
  sim.step();
  phone.node("Canvas/Background").set_active(true);
  phone.touch_down(0, sky);
  sim.step();
  EXPECT_EQ(taken(app), (std::vector<int>{1})) << "a graphic without a widget stops the press too";
}

// Passing a press on separates two things that usually go together: the widget is still pressed
// and dragged, while took() answers no for the touches on it, for the first finger and for a
// second one alike.
TEST_F(UiTest, AWidgetThatPassesItsPressesOnWorksThePointerAndLeavesTheTouchToTheWorld) {
  App& app = phone.app();
  auto& pad = phone.component<Selectable>("Canvas/Panel/Pad");
  pad.set_pass_through(true);
  const Vec2 at = phone.widget_centre("Canvas/Panel/Pad");
  phone.touch_down(0, at);
  phone.touch_down(1, at);
  sim.step();
  EXPECT_EQ(app.ui().pressed(), &pad);
  EXPECT_EQ(taken(app), (std::vector<int>{0, 0}));
  phone.touch_move(0, at + Vec2(10, 0));
  sim.step();
  EXPECT_TRUE(phone.logged("Hit")) << "it is dragged as before";
  // Whether the UI takes a touch is settled when it lands, so the fingers are lifted before the
  // setting changes and a new press tests it.
  phone.touch_up(0, at);
  phone.touch_up(1, at);
  sim.step();
  pad.set_pass_through(false);
  phone.touch_down(0, at);
  sim.step();
  EXPECT_EQ(taken(app), (std::vector<int>{1}));
}

// The release is reported to the widget that was pressed, even with the pointer far away from it.
// A click also needs the release to be on the widget, so no "Hit" follows.
TEST_F(UiTest, ReleasingOffTheButtonDoesNotClick) {
  sim.drag(phone, phone.widget_centre("Canvas/Panel/Button"), {20, 2000}, 3);
  EXPECT_EQ(phone.lines(), (std::vector<std::string>{"Say down", "Say up"}));
}

TEST_F(UiTest, CodeRemovingItsListenersKeepsTheSceneBindings) {
  auto& button = phone.component<Button>("Canvas/Panel/Button");
  int code_calls = 0;
  button.on_click.add_listener([&] { ++code_calls; });
  sim.tap_widget(phone, "Canvas/Panel/Button");
  // Listeners added by code and bindings from the scene are kept apart. The first tap runs both,
  // the second only the binding: one code call and two "Hit" lines.
  button.on_click.remove_all_listeners();
  sim.tap_widget(phone, "Canvas/Panel/Button");
  EXPECT_EQ(code_calls, 1);
  EXPECT_EQ(phone.log().count("Hit"), 2);
}

TEST_F(UiTest, NotInteractableWidgetsIgnoreThePointer) {
  phone.component<Button>("Canvas/Panel/Button").set_interactable(false);
  sim.tap_widget(phone, "Canvas/Panel/Button");
  EXPECT_TRUE(phone.lines().empty());
}

TEST_F(UiTest, ToggleFromCodeNotifiesOnChangeOnly) {
  auto& toggle = phone.component<Toggle>("Canvas/Panel/Toggle");
  toggle.set_is_on(false);
  EXPECT_TRUE(phone.lines().empty());
  toggle.set_is_on(true);
  toggle.set_is_on(true);
  // This writes no line but does change the state: the tap below turns the toggle on again, which
  // it could not do if it were still on.
  toggle.set_is_on_without_notify(false);
  EXPECT_EQ(phone.lines(), (std::vector<std::string>{"Flag true"}));
  sim.tap_widget(phone, "Canvas/Panel/Toggle");
  EXPECT_TRUE(toggle.is_on());
  EXPECT_EQ(phone.lines().back(), "Flag true");
}

// A value outside the options is clamped first and compared with the current one afterwards. With
// three options 7 becomes 2 and notifies, 9 becomes 2 again and stays silent, and -4 becomes 0 and
// notifies.
TEST_F(UiTest, DropdownClampsAndNotifiesOnlyOnChange) {
  auto& dropdown = phone.component<Dropdown>("Canvas/Panel/Dropdown");
  auto& caption = phone.component<Text>("Canvas/Panel/Dropdown/Caption");
  EXPECT_EQ(dropdown.value(), 1);
  EXPECT_EQ(caption.text(), "English") << "the caption shows the file's value from the start";
  dropdown.set_value(1);
  EXPECT_TRUE(phone.lines().empty());
  dropdown.set_value(7);
  EXPECT_EQ(dropdown.value(), 2);
  EXPECT_EQ(caption.text(), "Bahasa");
  dropdown.set_value(9);
  dropdown.set_value(-4);
  EXPECT_EQ(dropdown.value(), 0);
  EXPECT_EQ(phone.lines(), (std::vector<std::string>{"Count 2", "Count 0"}));

  dropdown.set_option_text(0, "German");
  EXPECT_EQ(dropdown.options()[0], "German");
  // An index for an option's text is not clamped as a value is; one past the end throws.
  EXPECT_THROW(dropdown.set_option_text(3, "x"), IndexOutOfRange);
  dropdown.set_value(2);
  // Clearing moves the value from 2 to 0 and empties the caption without a notification. The third
  // "Count" line comes from the set_value just above.
  dropdown.clear_options();
  EXPECT_EQ(dropdown.value(), 0);
  EXPECT_EQ(caption.text(), "");
  dropdown.add_options({"a", "b"});
  EXPECT_EQ(caption.text(), "a");
  EXPECT_EQ(phone.log().count("Count"), 3) << "clearing the options does not notify";
}

TEST_F(UiTest, DropdownOpensAndAnOptionIsChosenByTapping) {
  auto& dropdown = phone.component<Dropdown>("Canvas/Panel/Dropdown");
  sim.tap_widget(phone, "Canvas/Panel/Dropdown");
  ASSERT_TRUE(dropdown.expanded());
  const Rect box = dropdown.screen_rect();
  const Rect first = dropdown.item_rect(0);
  // The y axis points up, so the top edge of the first option meets the bottom edge of the widget.
  EXPECT_EQ(first.y + first.height, box.y) << "the list opens under the widget";
  // A hit on the open list carries the index of the option in item, which is how a tap knows its
  // choice.
  EXPECT_TRUE(phone.app().ui().raycast({first.x + 5, first.y + 5}).front().item == 0);

  const Rect third = dropdown.item_rect(2);
  sim.tap(phone, {third.x + 10, third.y + 10});
  EXPECT_FALSE(dropdown.expanded());
  EXPECT_EQ(dropdown.value(), 2);
  EXPECT_EQ(phone.component<Text>("Canvas/Panel/Dropdown/Caption").text(), "Bahasa");
  EXPECT_EQ(phone.lines(), (std::vector<std::string>{"Count 2"}));

  sim.tap_widget(phone, "Canvas/Panel/Dropdown");
  // An open list takes the next tap wherever it lands. The button lies under this one and must not
  // click.
  sim.tap_widget(phone, "Canvas/Panel/Button");
  EXPECT_FALSE(dropdown.expanded()) << "a tap outside closes the list";
  EXPECT_FALSE(phone.logged("Hit")) << "and goes no further";
}

TEST_F(UiTest, SliderFollowsADrag) {
  auto& slider = phone.component<Slider>("Canvas/Panel/Slider");
  const Rect r = slider.screen_rect();
  sim.drag(phone, {r.x + 1, r.y + 25}, {r.x + r.width * 0.75f, r.y + 25}, 4);
  // The range 0 to 10 is spread over 1000 pixels, so three quarters of the width give 7.5 and the
  // tolerance of 0.02 stands for two pixels.
  EXPECT_NEAR(slider.value(), 7.5f, 0.02f);
  // Values set from code are clamped to the range and notify: 42 becomes 10 and logs "Level 10.0".
  slider.set_value(42.0f);
  EXPECT_FLOAT_EQ(slider.value(), 10.0f);
  EXPECT_TRUE(phone.logged("Level 10.0"));
}

TEST_F(UiTest, ADragIsEachFrameInWhichThePointerThatPressedTheWidgetMoves) {
  // Canvas/Panel/Pad covers (340, 1015) to (740, 1115); its drag logs "Hit", the position and a
  // fixed (7, 8).
  const auto drag_at = [](const char* position) {
    // The pad's three onDrag bindings run in the order of the scene file: one without a value, one
    // passed the pointer's position, and one whose fixed argument is used instead of the position.
    return std::vector<std::string>{"Hit", std::string("Point ") + position, "Point (7.00, 8.00)"};
  };
  const std::vector<std::string> none;
  struct Frame {
    const char* what;
    std::function<void(Sim::Phone&)> input;
    std::vector<std::string> lines;
  };
  // These frames form one sequence, and the fingers stay where a previous entry left them, so
  // entries can't be reordered or dropped singly. Several moves in a frame give one drag at the
  // last position. Leaving the pad does not end the drag, but a release in the same frame as a
  // move suppresses it. A second finger does not drag, and neither does a pointer that was pressed
  // elsewhere.
  const Frame frames[] = {
      {"down on the pad", [](auto& p) { p.touch_down(0, {540, 1065}); }, none},
      {"held still", [](auto&) {}, none},
      {"moved", [](auto& p) { p.touch_move(0, {560, 1070}); }, drag_at("(560.00, 1070.00)")},
      {"two moves, one frame", [](auto& p) { p.touch_move(0, {570, 1070}); p.touch_move(0, {580, 1075}); },
       drag_at("(580.00, 1075.00)")},
      {"moved off the pad", [](auto& p) { p.touch_move(0, {540, 2000}); }, drag_at("(540.00, 2000.00)")},
      {"a second finger lands", [](auto& p) { p.touch_down(1, {100, 100}); }, none},
      {"the second finger moves", [](auto& p) { p.touch_move(1, {200, 200}); }, none},
      {"moved and lifted in one frame", [](auto& p) { p.touch_move(0, {600, 1065}); p.touch_up(0, {610, 1065}); },
       none},
      {"down off the pad", [](auto& p) { p.touch_down(0, {540, 1500}); }, none},
      {"moved onto it", [](auto& p) { p.touch_move(0, {540, 1065}); }, none},
  };
  for (const Frame& f : frames) {
    f.input(phone);
    sim.step();
    EXPECT_EQ(phone.lines(), f.lines) << f.what;
    // Cleared after each frame so that the lists above hold just what that frame logged.
    phone.log().clear();
  }
}

TEST_F(UiTest, ASliderFollowsThePointerOnlyWhenItMoves) {
  auto& slider = phone.component<Slider>("Canvas/Panel/Slider");
  const Rect r = slider.screen_rect();
  phone.touch_down(0, {r.x + r.width * 0.5f, r.y + 25});
  sim.step();
  EXPECT_NEAR(slider.value(), 5.0f, 0.02f) << "a press sets the value";
  // The value is moved away from the pointer while the finger rests at the middle. If the slider
  // read the position in every frame, the next step would bring back 5.
  slider.set_value(2.0f);
  sim.step();
  EXPECT_FLOAT_EQ(slider.value(), 2.0f) << "a pointer held still does not drag";
  phone.touch_move(0, {r.x + r.width * 0.8f, r.y + 25});
  sim.step();
  EXPECT_NEAR(slider.value(), 8.0f, 0.02f);
}

TEST_F(UiTest, InputFieldTakesTypingWhileFocused) {
  auto& field = phone.component<InputField>("Canvas/Panel/Field");
  // Text typed without a focused field is dropped, not kept for later: it does not turn up once
  // the field has the focus.
  phone.type_text("ignored");
  sim.step();
  EXPECT_EQ(field.text(), "");
  sim.tap_widget(phone, "Canvas/Panel/Field");
  EXPECT_TRUE(field.focused());
  phone.type_text("Grüß");
  sim.step();
  // The backspace takes the last ß, leaving "Grü"; with "ße Gott" that makes ten characters, cut
  // to eight. The limit counts characters, not bytes: ü and ß take two bytes each in UTF-8. Both
  // inputs fall in one frame and give a single "Say Grüße Go".
  phone.app().input().press_backspace();
  phone.type_text("ße Gott");
  sim.step();
  EXPECT_EQ(field.text(), "Grüße Go") << "cut at the limit of 8 characters";
  field.set_text_without_notify("");
  phone.type_text("Anna");
  // Order shows in the result: "Anna" loses its last letter and gains an e. Taking all the letters
  // first and the backspace afterwards would leave "Anna".
  phone.app().input().press_backspace();
  phone.type_text("e");
  sim.step();
  EXPECT_EQ(field.text(), "Anne") << "typing within one frame keeps its order";
  field.set_text_without_notify("Grüße Go");
  sim.tap_widget(phone, "Canvas/Panel/Button");
  EXPECT_FALSE(field.focused());
  // The field ends its edit before the button gets the press that took the focus away. The texts
  // set without notifying leave no line.
  EXPECT_EQ(phone.lines(), (std::vector<std::string>{"Say Grüß", "Say Grüße Go", "Say Anne", "Say end edit",
                                                      "Say down", "Say up", "Hit"}));
}

// --- Canvas layers ------------------------------------------------------------------------------

TEST_F(UiTest, ANestedCanvasIsPartOfItsParentsLayerUnlessItOverridesSorting) {
  // A cover over the button, in a canvas nested in the panel after the button.
  Node& inner = phone.add_node("Inner", &phone.node("Canvas/Panel"));
  auto& nested = inner.add_component<Canvas>();
  phone.add_node("Cover", &inner).add_component<Image>();
  const std::vector<std::string> stack{"Canvas/Panel/Button/Label", "Canvas/Panel/Button", "Canvas/Panel",
                                       "Canvas/Background"};
  // Two expected orders: the cover in front of everything, or behind even the background. It is
  // never between them, since a canvas with its own layer moves as a whole.
  std::vector<std::string> covered = stack, under = stack;
  covered.insert(covered.begin(), "Canvas/Panel/Inner/Cover");
  under.push_back("Canvas/Panel/Inner/Cover");

  EXPECT_EQ(paths_at({540, 885}), covered) << "in tree order within the parent's layer, by the parent's raycaster";
  nested.override_sorting = true;
  EXPECT_EQ(paths_at({540, 885}), stack) << "a layer of its own, without a raycaster: not hit";
  inner.add_component<UiRaycaster>();
  // Both canvases still have the default sort order here; on a tie the nested one comes after its
  // parent and so is hit first.
  EXPECT_EQ(paths_at({540, 885}), covered) << "a layer of its own, after its parent";
  nested.sort_order = -1;
  EXPECT_EQ(paths_at({540, 885}), under) << "a layer of its own, under its parent";
  // The inner raycaster stays in place. Since the cover again belongs to the parent's layer, two
  // raycasters could report it, and the list would then hold it twice.
  nested.override_sorting = false;
  EXPECT_EQ(paths_at({540, 885}), covered) << "part of the parent's layer again, hit once";
}

// Layers are sorted across the whole app, not within their parent: Nested with -3 comes before
// Canvas, which has the default order, although its parent Top comes last with 2. Part does not
// override sorting and so is no layer of its own, and the inactive Hidden is left out despite its
// 9.
TEST_F(UiTest, CanvasLayersAreInDrawingOrder) {
  Node& top = phone.add_node("Top");
  top.add_component<Canvas>().sort_order = 2;
  Node& nested = phone.add_node("Nested", &top);
  auto& under = nested.add_component<Canvas>();
  under.override_sorting = true;
  under.sort_order = -3;
  phone.add_node("Part", &top).add_component<Canvas>();
  Node& hidden = phone.add_node("Hidden");
  hidden.add_component<Canvas>().sort_order = 9;
  hidden.set_active(false);
  std::vector<std::string> order;
  for (const Canvas* c : canvas_layers(phone.app())) order.push_back(c->node().path());
  EXPECT_EQ(order, (std::vector<std::string>{"Top/Nested", "Canvas", "Top"}));
}

// --- Canvases scale to the screen ---------------------------------------------------------------

namespace {

// One screen to test and the button rectangle worked out for it by hand. For "small" the scale is
// 720 / 1080 = 0.667, so the button is 266.67 wide. Its centre is at a quarter of the height plus
// the scaled offset, 320 + 200 = 520, and its bottom edge at 520 - 33.33 = 486.67.
struct PhoneScreen {
  const char* name;
  int width, height;
  // 0 scales by width, 1 by height, and values between blend the two as a geometric mean. For
  // "small_halfway" the scales are 0.667 and 0.547; the root of their product is 0.604, which
  // makes the button 241.55 wide. The plain average would give about 242.7.
  float match;
  // Where Canvas/Panel/Button (400 x 100, centred in the lower half, raised by 300) lands.
  Rect button;
};

// Reference 1080 x 2340 (2340 x 1080 in landscape); by width unless the match says otherwise.
const PhoneScreen kScreens[] = {
    {"reference", 1080, 2340, 0.0f, {340.0f, 835.0f, 400.0f, 100.0f}},
    {"small", 720, 1280, 0.0f, {226.67f, 486.67f, 266.67f, 66.67f}},
    {"large", 1440, 3120, 0.0f, {453.33f, 1113.33f, 533.33f, 133.33f}},
    {"half", 540, 1170, 0.0f, {170.0f, 417.5f, 200.0f, 50.0f}},
    {"landscape_reference", 2340, 1080, 0.0f, {970.0f, 520.0f, 400.0f, 100.0f}},
    {"landscape_small", 1280, 720, 0.0f, {530.6f, 316.75f, 218.8f, 54.7f}},
    {"landscape_large", 3120, 1440, 0.0f, {1293.33f, 693.33f, 533.33f, 133.33f}},
    {"small_halfway", 720, 1280, 0.5f, {239.22f, 470.97f, 241.55f, 60.39f}},
    {"small_by_height", 720, 1280, 1.0f, {250.6f, 456.75f, 218.8f, 54.7f}},
    {"landscape_small_by_height", 1280, 720, 1.0f, {506.67f, 346.67f, 266.67f, 66.67f}},
};

// The rectangles in kScreens are rounded to two decimals, so the tolerance has to be at least that
// rounding.
void expect_near(const Rect& got, const Rect& want, float tolerance = 0.01f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.width, want.width, tolerance);
  EXPECT_NEAR(got.height, want.height, tolerance);
}

// Keeps the text calls only.
struct TextCalls : CanvasDrawing {
  // The area and the font size of each text call, in the order of drawing.
  std::vector<std::pair<Rect, float>> texts;
  void rect(const Rect&, Color) override {}
  void outline(const Rect&, Color, float) override {}
  void image(const Rect&, const AssetRef&, Color) override {}
  void texture(const Rect&, const Texture&, const Rect&, Color) override {}
  void render_texture(const Rect&, const RenderTexture&, const Rect&, Color) override {}
  void text(const Rect& area, std::string_view, const TextStyle& style) override {
    texts.emplace_back(area, style.size);
  }
  float text_width(std::string_view, float) override { return 0.0f; }
  void triangle(Vec2, Vec2, Vec2, Color) override {}
  void circle(Vec2, float, Color) override {}
  void ring(Vec2, float, Color, float) override {}
  // Whatever is drawn over the rest is recorded here as well.
  CanvasDrawing& over() override { return *this; }
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in its
// output; without it the struct would be shown as raw bytes. It has to stay in the namespace of
// PhoneScreen.
void PrintTo(const PhoneScreen& s, std::ostream* out) { *out << s.name << " " << s.width << "x" << s.height; }

// Runs the UiTest cases' scene on one screen of kScreens. The scene is loaded at the default size
// and the screen changes afterwards without a step, so the tests also need layout to follow the
// screen's current size.
struct UiAtEverySize : UiTest, ::testing::WithParamInterface<PhoneScreen> {
  void SetUp() override {
    UiTest::SetUp();
    const PhoneScreen& s = GetParam();
    Screen& screen = phone.app().screen();
    // The size is given in portrait, short side first, and a landscape screen is then made by
    // turning. A 1280 x 720 entry becomes 720 x 1280, turned left.
    screen.set_portrait_size(std::min(s.width, s.height), std::max(s.width, s.height));
    if (s.width > s.height) screen.set_orientation(Orientation::landscape_left);
    phone.component<Canvas>("Canvas").match = s.match;
  }
  // Screen pixels per layout unit.
  float scale() const { return GetParam().button.width / 400.0f; }
};

}  // namespace

TEST_P(UiAtEverySize, TheButtonsRectangleAndATapOnIt) {
  const Rect want = GetParam().button;
  expect_near(phone.component<RectTransform>("Canvas/Panel/Button").screen_rect(), want);
  const Vec2 centre = phone.widget_centre("Canvas/Panel/Button");
  EXPECT_NEAR(centre.x, want.x + want.width / 2, 0.01f);
  EXPECT_NEAR(centre.y, want.y + want.height / 2, 0.01f);

  // One pixel inside the bottom left and the top right corner: a scale or an offset that is wrong
  // by more than that loses at least one of the two clicks.
  sim.tap(phone, {want.x + 1, want.y + 1});
  sim.tap(phone, {want.x + want.width - 1, want.y + want.height - 1});
  EXPECT_EQ(phone.log().count("Hit"), 2) << "taps just inside its corners click it";
  phone.log().clear();
  // One pixel beyond the left and the top edge, where only the panel is. "Say down" is checked
  // because a press alone would already log it.
  sim.tap(phone, {want.x - 1, centre.y});
  sim.tap(phone, {centre.x, want.y + want.height + 1});
  EXPECT_FALSE(phone.logged("Say down")) << "taps just outside miss it";
}

TEST_P(UiAtEverySize, TextIsDrawnAtItsFontSizeTimesTheScale) {
  TextCalls calls;
  const Node& label = phone.node("Canvas/Panel/Button/Label");
  // Drawn straight into the recorder, without rendering a frame. The label fills the button, so
  // its area is the button's rectangle, and the 40 expected below is the font size of a Text whose
  // scene fields name none.
  label.get_component<Text>()->draw(calls, ui_layout(label));
  ASSERT_EQ(calls.texts.size(), 1u);
  expect_near(calls.texts[0].first, GetParam().button);
  EXPECT_NEAR(calls.texts[0].second, 40.0f * scale(), 0.01f);
}

TEST_P(UiAtEverySize, DropdownOptionsAndTheSliderFollowTheScale) {
  auto& dropdown = phone.component<Dropdown>("Canvas/Panel/Dropdown");
  sim.tap_widget(phone, "Canvas/Panel/Dropdown");
  ASSERT_TRUE(dropdown.expanded());
  const Rect box = dropdown.screen_rect();
  const Rect first = dropdown.item_rect(0), third = dropdown.item_rect(2);
  EXPECT_NEAR(third.height, 80.0f * scale(), 0.01f);
  // The list goes under the widget if it fits there and over it otherwise. On landscape_reference
  // the widget's bottom edge is at 270 - 100 - 40 = 130, too low for three options of 80, so the
  // list goes over it. The first option is the topmost either way, hence the different edges
  // compared.
  const bool under = std::abs(first.y + first.height - box.y) < 0.01f;
  const bool over = std::abs(third.y - (box.y + box.height)) < 0.01f;
  EXPECT_TRUE(under || over) << "the list opens next to the widget";
  EXPECT_GE(third.y, 0.0f) << "on the screen";
  EXPECT_LE(first.y + first.height, phone.app().screen().size().y) << "on the screen";
  // Choosing an option also closes the list. Left open, it would swallow the press that starts the
  // slider's drag below.
  sim.tap(phone, {third.x + 2, third.y + 2});
  EXPECT_EQ(dropdown.value(), 2);

  auto& slider = phone.component<Slider>("Canvas/Panel/Slider");
  const Rect r = slider.screen_rect();
  EXPECT_NEAR(r.width, 1000.0f * scale(), 0.01f);
  // In landscape the slider can lie below the screen: on landscape_reference its centre is at 270
  // - 300 = -30. The drag then runs at a negative y and has to work there too.
  sim.drag(phone, {r.x + 1, r.y + r.height / 2}, {r.x + r.width * 0.75f, r.y + r.height / 2}, 4);
  EXPECT_NEAR(slider.value(), 7.5f, 0.02f);
}

// The names in the table become parts of the test names, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, UiAtEverySize, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasFile, AMatchOutsideZeroToOneOrAnEmptyReferenceIsRefused) {
  const struct {
    const char* fields;
    const char* error;
  } cases[] = {
      {R"({"match": 1.5})", "match is 1.500000, not within 0 to 1"},
      {R"({"match": -0.1})", "match is -0.100000, not within 0 to 1"},
      {R"({"referenceResolution": [1080, 0]})", "referenceResolution is 1080.000000 x 0.000000, not a size"},
  };
  for (const auto& c : cases) {
    // A fresh simulation for each case, so that a load that failed leaves nothing behind for the
    // next one.
    Sim sim;
    Sim::Phone& phone = sim.add_phone();
    try {
      const std::string canvas = R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas", "fields": )";
      // The case's fields complete the half-written Canvas component; the closing brackets end the
      // component, its node and the scene.
      phone.open_scene_json(canvas + c.fields + "}]}]}");
      ADD_FAILURE() << "loaded " << c.fields;
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      // The error also names the component by its JSON pointer: the first component of the first
      // node.
      EXPECT_NE(std::string(e.what()).find("/nodes/0/components/0"), std::string::npos) << e.what();
    }
  }
}
