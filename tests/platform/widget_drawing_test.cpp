// What widgets draw, as told to a canvas-drawing sink: shapes follow the widgets' own state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "platform/ui/canvas_drawing.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

using namespace platform;

namespace {

// Opens one scene with a toggle, an input field, a button, a slider and a dropdown on a simulated
// phone, calls draw() on single components and compares the recorded calls with the expected
// shapes. A Recorder takes the place of the canvas and appends to a shared list, so the order of
// drawing is kept across the tree layer and the over() layer. Where positions matter, as for the
// caret and the slider, the rectangles are checked too.
struct Call {
  std::string what;
  Rect area;
  std::string text;
  bool over = false;
};

// Adds every call to a list, with its rectangle (or first point) and text; a line of text is 10
// pixels wide a character.
struct Recorder : CanvasDrawing {
  Recorder(std::vector<Call>& calls, Recorder* over) : calls_(calls), over_(over) {}

  void rect(const Rect& r, Color) override { add("rect", r); }
  void outline(const Rect& r, Color, float) override { add("outline", r); }
  void image(const Rect& r, const AssetRef& sprite, Color) override { add("image", r, sprite.path); }
  void texture(const Rect& r, const Texture&, const Rect&, Color) override { add("texture", r); }
  void render_texture(const Rect& r, const RenderTexture&, const Rect&, Color) override { add("render texture", r); }
  void text(const Rect& r, std::string_view text, const TextStyle&) override { add("text", r, std::string(text)); }
  // size() counts bytes, so the fixed width holds for ASCII text such as "Anna": 4 * 10 = 40
  // pixels.
  float text_width(std::string_view text, float) override { return 10.0f * static_cast<float>(text.size()); }
  void triangle(Vec2 a, Vec2, Vec2, Color) override { add("triangle", {a.x, a.y, 0, 0}); }
  // The centre goes into x and y and the radius into both width and height, so the area is no
  // bounding box.
  void circle(Vec2 c, float radius, Color) override { add("circle", {c.x, c.y, radius, radius}); }
  void ring(Vec2 c, float radius, Color, float) override { add("ring", {c.x, c.y, radius, radius}); }
  // A recorder without an upper layer returns itself, so nested over() calls stay in the same
  // marked layer.
  CanvasDrawing& over() override { return over_ ? *over_ : *this; }

 private:
  void add(std::string what, Rect area, std::string text = {}) {
    calls_.push_back({std::move(what), area, std::move(text), over_ == nullptr});
  }
  std::vector<Call>& calls_;
  Recorder* over_;
};

// What a component draws at its node's place; calls into over() are marked.
std::vector<Call> drawing_of(const UiComponent& c) {
  std::vector<Call> calls;
  // The upper recorder is built first because the tree recorder keeps a pointer to it; both append
  // to the same list.
  Recorder over(calls, nullptr);
  Recorder tree(calls, &over);
  c.draw(tree, ui_layout(c.node()));
  return calls;
}

std::vector<std::string> words(const std::vector<Call>& calls) {
  std::vector<std::string> out;
  // Leaves out the rectangle: an upper-layer text call for "Deutsch" becomes "over text Deutsch",
  // and a call without text is just its name.
  for (const Call& c : calls) out.push_back((c.over ? "over " : "") + c.what + (c.text.empty() ? "" : " " + c.text));
  return out;
}

// Widgets name their parts by node path. The toggle gives no isOn, the field has no text widget
// and the slider no handle, which the tests below rely on.
const char* kWidgets = R"({"nodes": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRaycaster"}], "children": [
    {"name": "Toggle", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, 600], "sizeDelta": [100, 100]}},
      {"type": "Image"},
      {"type": "Toggle", "fields": {"graphic": "Canvas/Toggle/Check"}}],
     "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "Field", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, 300], "sizeDelta": [600, 100]}},
      {"type": "Image"},
      {"type": "InputField", "fields": {"placeholder": "Canvas/Field/Hint"}}],
     "children": [{"name": "Hint", "components": [
      {"type": "RectTransform"}, {"type": "Text", "fields": {"text": "Name"}}]}]},
    {"name": "Other", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, 100], "sizeDelta": [400, 100]}},
      {"type": "Image"}, {"type": "Button"}]},
    {"name": "Slider", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, -100], "sizeDelta": [1000, 50]}},
      {"type": "Slider", "fields": {"minValue": 0, "maxValue": 10, "value": 2.5}}]},
    {"name": "Dropdown", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, -300], "sizeDelta": [400, 80]}},
      {"type": "Image"},
      {"type": "Dropdown", "fields": {"options": ["Deutsch", "English"]}}]}
  ]}
]})";

struct WidgetDrawing : ::testing::Test {
  Sim sim;
  // Refers into sim, so sim has to be declared, and thus built, first.
  Sim::Phone& phone = sim.add_phone();
  void SetUp() override {
    phone.open_scene_json(kWidgets);
    sim.step();
  }
  template <class T>
  std::vector<std::string> drawn(const std::string& path) {
    return words(drawing_of(phone.component<T>(path)));
  }
};

using Words = std::vector<std::string>;

}  // namespace

TEST_F(WidgetDrawing, TheCheckMarkIsDrawnWhileTheToggleIsOn) {
  auto& toggle = phone.component<Toggle>("Canvas/Toggle");
  EXPECT_EQ(drawn<Image>("Canvas/Toggle/Check"), Words{});
  // No frame is stepped between the change and the drawing: the new state shows in the very next
  // draw() call.
  toggle.set_is_on_without_notify(true);
  EXPECT_EQ(drawn<Image>("Canvas/Toggle/Check"), Words{"rect"});
  sim.tap_widget(phone, "Canvas/Toggle");
  EXPECT_EQ(drawn<Image>("Canvas/Toggle/Check"), Words{});
  EXPECT_EQ(drawn<Image>("Canvas/Toggle"), Words{"rect"}) << "the box itself is always drawn";
}

TEST_F(WidgetDrawing, ThePlaceholderIsDrawnWhileTheFieldIsEmptyAndNotFocused) {
  auto& field = phone.component<InputField>("Canvas/Field");
  EXPECT_EQ(drawn<Text>("Canvas/Field/Hint"), Words{"text Name"});
  sim.tap_widget(phone, "Canvas/Field");
  ASSERT_TRUE(field.focused());
  EXPECT_EQ(drawn<Text>("Canvas/Field/Hint"), Words{}) << "focused";
  phone.type_text("Anna");
  sim.step();
  // Tapping the button takes the focus away, which leaves the held text as the reason for the hint
  // to stay hidden.
  sim.tap_widget(phone, "Canvas/Other");
  ASSERT_FALSE(field.focused());
  EXPECT_EQ(drawn<Text>("Canvas/Field/Hint"), Words{}) << "holding text";
  field.set_text("");
  EXPECT_EQ(drawn<Text>("Canvas/Field/Hint"), Words{"text Name"});
}

TEST_F(WidgetDrawing, AFieldWithoutATextWidgetDrawsItsTextAndTheCaretAtItsEnd) {
  auto& field = phone.component<InputField>("Canvas/Field");
  field.set_text_without_notify("Anna");
  EXPECT_EQ(drawn<InputField>("Canvas/Field"), Words{"text Anna"});
  field.focus();
  const auto calls = drawing_of(field);
  ASSERT_EQ(calls.size(), 2u);
  const Rect box = field.screen_rect();  // 240..840 wide; 15 % of its height as padding
  // The padding is 15 % of 100, so the text starts at 240 + 15 = 255; the caret follows at 255 +
  // 40 + 2 = 297.
  EXPECT_FLOAT_EQ(calls[0].area.x, box.x + 15);
  EXPECT_EQ(calls[1].what, "rect");
  EXPECT_FLOAT_EQ(calls[1].area.x, box.x + 15 + 40 + 2) << "the caret, after the four characters";
}

TEST_F(WidgetDrawing, ASliderWithoutAHandleDrawsItsTrackFillAndKnobAtTheValue) {
  const auto calls = drawing_of(phone.component<Slider>("Canvas/Slider"));
  const Rect r = phone.component<Slider>("Canvas/Slider").screen_rect();
  // The value 2.5 in the range 0 to 10 is a quarter, so with a sizeDelta of 1000 the fill ends and
  // the knob sits 250 from the left edge.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].area.width, r.width) << "the track";
  EXPECT_EQ(calls[1].area.width, r.width * 0.25f) << "the fill, to a quarter";
  EXPECT_EQ(calls[2].what, "circle");
  EXPECT_FLOAT_EQ(calls[2].area.x, r.x + r.width * 0.25f) << "the knob, at a quarter";
  EXPECT_FLOAT_EQ(calls[2].area.y, r.y + r.height / 2);
  EXPECT_EQ(calls[3].what, "ring");
}

TEST_F(WidgetDrawing, AnOpenDropdownDrawsItsListOverTheCanvas) {
  auto& dropdown = phone.component<Dropdown>("Canvas/Dropdown");
  EXPECT_EQ(drawn<Dropdown>("Canvas/Dropdown"), Words{"triangle"});
  dropdown.show();
  // The arrow stays in the tree layer; each of the two options adds a background, an outline and
  // its label to the upper layer.
  EXPECT_EQ(drawn<Dropdown>("Canvas/Dropdown"),
            (Words{"triangle", "over rect", "over outline", "over text Deutsch", "over rect", "over outline",
                   "over text English"}));
}

TEST_F(WidgetDrawing, AGraphicWithoutAreaDrawsNothing) {
  // A zero x scale leaves the rectangle with height but no width, and that is enough to skip
  // drawing.
  phone.node("Canvas/Toggle").transform().set_local_scale({0, 1, 1});
  EXPECT_EQ(drawn<Image>("Canvas/Toggle"), Words{});
}
