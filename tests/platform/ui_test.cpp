// Widgets: values set from code, layout, raycasts, and the pointer working them in the UI step.

#include <gtest/gtest.h>

#include "engine_test_types.h"
#include "platform/sim/sim.h"
#include "platform/ui/canvas.h"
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

struct UiTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  void SetUp() override {
    phone.open_scene_json(kScreen);
    sim.step();
    phone.log().clear();
  }
  std::vector<std::string> paths_at(Vec2 point) {
    std::vector<std::string> out;
    for (const auto& hit : phone.app().ui().raycast(point)) out.push_back(hit.node->path());
    return out;
  }
};

}  // namespace

TEST_F(UiTest, LayoutFromAnchorsPivotAndSize) {
  EXPECT_EQ(ui_layout(phone.node("Canvas/Background")).screen_rect(), (Rect{0, 0, 1080, 2340}));
  EXPECT_EQ(ui_layout(phone.node("Canvas/Panel")).screen_rect(), (Rect{0, 0, 1080, 1170}));
  // Centred in the panel (540, 585), raised by 300.
  EXPECT_EQ(phone.component<RectTransform>("Canvas/Panel/Button").screen_rect(), (Rect{340, 835, 400, 100}));
  EXPECT_EQ(ui_layout(phone.node("Canvas/Panel/Button/Label")).screen_rect(), (Rect{340, 835, 400, 100}));

  auto& rt = phone.component<RectTransform>("Canvas/Panel");
  rt.set_size({500, 600});
  EXPECT_EQ(rt.rect_size(), (Vec2{500, 600}));
  // A zero scale leaves no area, children included.
  phone.node("Canvas/Panel/Button").transform().set_local_scale({0, 0, 0});
  EXPECT_EQ(ui_layout(phone.node("Canvas/Panel/Button/Label")).screen_rect().width, 0.0f);
}

TEST_F(UiTest, RaycastHitsFrontToBackAndNothingOutsideTheRect) {
  EXPECT_EQ(paths_at({540, 885}), (std::vector<std::string>{"Canvas/Panel/Button/Label", "Canvas/Panel/Button",
                                                             "Canvas/Panel", "Canvas/Background"}));
  EXPECT_EQ(paths_at({339, 885}), (std::vector<std::string>{"Canvas/Panel", "Canvas/Background"}));
  EXPECT_EQ(paths_at({540, 2000}), (std::vector<std::string>{"Canvas/Background"}));
  const auto hits = phone.app().ui().raycast({540, 885});
  EXPECT_EQ(hits.front().layer, 5);

  phone.node("Canvas/Panel/Button").set_active(false);
  EXPECT_EQ(paths_at({540, 885}).front(), "Canvas/Panel");
  phone.component<Image>("Canvas/Panel").set_raycast_target(false);
  EXPECT_EQ(paths_at({540, 885}).front(), "Canvas/Background");
}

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

TEST_F(UiTest, ATapClicksTheButtonUnderTheLabel) {
  sim.tap_widget(phone, "Canvas/Panel/Button");
  EXPECT_EQ(phone.lines(), (std::vector<std::string>{"Say down", "Say up", "Hit"}));
}

TEST_F(UiTest, ThePointerIsOverTheUiWhereAGraphicStopsIt) {
  phone.node("Canvas/Background").set_active(false);
  phone.touch_down(0, {540, 2000});
  sim.step();
  EXPECT_FALSE(phone.app().ui().pointer_over_ui());
  phone.touch_move(0, {540, 885});
  sim.step();
  EXPECT_TRUE(phone.app().ui().pointer_over_ui());
}

TEST_F(UiTest, ReleasingOffTheButtonDoesNotClick) {
  sim.drag(phone, phone.widget_centre("Canvas/Panel/Button"), {20, 2000}, 3);
  EXPECT_EQ(phone.lines(), (std::vector<std::string>{"Say down", "Say up"}));
}

TEST_F(UiTest, CodeRemovingItsListenersKeepsTheSceneBindings) {
  auto& button = phone.component<Button>("Canvas/Panel/Button");
  int code_calls = 0;
  button.on_click.add_listener([&] { ++code_calls; });
  sim.tap_widget(phone, "Canvas/Panel/Button");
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
  toggle.set_is_on_without_notify(false);
  EXPECT_EQ(phone.lines(), (std::vector<std::string>{"Flag true"}));
  sim.tap_widget(phone, "Canvas/Panel/Toggle");
  EXPECT_TRUE(toggle.is_on());
  EXPECT_EQ(phone.lines().back(), "Flag true");
}

TEST_F(UiTest, DropdownClampsAndNotifiesOnlyOnChange) {
  auto& dropdown = phone.component<Dropdown>("Canvas/Panel/Dropdown");
  auto& caption = phone.component<Text>("Canvas/Panel/Dropdown/Caption");
  EXPECT_EQ(dropdown.value(), 1);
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
  EXPECT_THROW(dropdown.set_option_text(3, "x"), IndexOutOfRange);
  dropdown.set_value(2);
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
  EXPECT_EQ(first.y + first.height, box.y) << "the list opens under the widget";
  EXPECT_TRUE(phone.app().ui().raycast({first.x + 5, first.y + 5}).front().item == 0);

  const Rect third = dropdown.item_rect(2);
  sim.tap(phone, {third.x + 10, third.y + 10});
  EXPECT_FALSE(dropdown.expanded());
  EXPECT_EQ(dropdown.value(), 2);
  EXPECT_EQ(phone.component<Text>("Canvas/Panel/Dropdown/Caption").text(), "Bahasa");
  EXPECT_EQ(phone.lines(), (std::vector<std::string>{"Count 2"}));

  sim.tap_widget(phone, "Canvas/Panel/Dropdown");
  sim.tap_widget(phone, "Canvas/Panel/Button");
  EXPECT_FALSE(dropdown.expanded()) << "a tap outside closes the list";
  EXPECT_FALSE(phone.logged("Hit")) << "and goes no further";
}

TEST_F(UiTest, SliderFollowsADrag) {
  auto& slider = phone.component<Slider>("Canvas/Panel/Slider");
  const Rect r = slider.screen_rect();
  sim.drag(phone, {r.x + 1, r.y + 25}, {r.x + r.width * 0.75f, r.y + 25}, 4);
  EXPECT_NEAR(slider.value(), 7.5f, 0.02f);
  slider.set_value(42.0f);
  EXPECT_FLOAT_EQ(slider.value(), 10.0f);
  EXPECT_TRUE(phone.logged("Level 10.0"));
}

TEST_F(UiTest, InputFieldTakesTypingWhileFocused) {
  auto& field = phone.component<InputField>("Canvas/Panel/Field");
  phone.type_text("ignored");
  sim.step();
  EXPECT_EQ(field.text(), "");
  sim.tap_widget(phone, "Canvas/Panel/Field");
  EXPECT_TRUE(field.focused());
  phone.type_text("Grüß");
  sim.step();
  phone.app().input().press_backspace();
  phone.type_text("ße Gott");
  sim.step();
  EXPECT_EQ(field.text(), "Grüße Go") << "cut at the limit of 8 characters";
  field.set_text_without_notify("");
  phone.type_text("Anna");
  phone.app().input().press_backspace();
  phone.type_text("e");
  sim.step();
  EXPECT_EQ(field.text(), "Anne") << "typing within one frame keeps its order";
  field.set_text_without_notify("Grüße Go");
  sim.tap_widget(phone, "Canvas/Panel/Button");
  EXPECT_FALSE(field.focused());
  EXPECT_EQ(phone.lines(), (std::vector<std::string>{"Say Grüß", "Say Grüße Go", "Say Anne", "Say end edit",
                                                      "Say down", "Say up", "Hit"}));
}
