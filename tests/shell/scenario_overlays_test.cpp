// The shipped screens' overlays and bars at the phone sizes, with and without a notch, pressed and
// measured as a trainee meets them: the dimmed backdrops and the bars' backgrounds reach the
// screen's edges, the strips outside the safe area included, while what they hold stays in it; the
// top bar takes its presses while the instruction cards are up; the place card leaves the ring it
// tells the trainee to aim at in sight; in landscape the side columns leave the model half the
// screen's width; and the closing hint says where the crash card is in the copy that shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/services/screen.h"
#include "platform/sim/sim.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/UIScript.h"

using namespace platform;

namespace {

const char* const kScenarios[] = {"wall", "carcrash_single", "carcrash_double", "housedetection"};

struct Phone {
  const char* size;  // as the sizes are named, for messages
  int width, height;  // the screen as it is turned
  bool notch;
};

const Phone kPhones[] = {
    {"720x1280", 720, 1280, false},   {"720x1280 notch", 720, 1280, true},   {"1080x2340", 1080, 2340, false},
    {"1080x2340 notch", 1080, 2340, true}, {"1440x3120", 1440, 3120, false}, {"1440x3120 notch", 1440, 3120, true},
    {"2340x1080", 2340, 1080, false}, {"2340x1080 notch", 2340, 1080, true},
};

bool landscape(const Phone& p) { return p.width > p.height; }

// A scene opened on a phone of that size, turned as it is, the notch on or off.
struct View {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  const Phone& p;
  std::string copy;

  View(const std::string& scene, const Phone& p, const char* language = nullptr)
      : p(p), copy(landscape(p) ? "Canvas/Landscape/" : "Canvas/Portrait/") {
    if (language) phone.prefs().set_string("_language", language);
    Screen& screen = phone.app().screen();
    screen.set_portrait_size(std::min(p.width, p.height), std::max(p.width, p.height));
    screen.set_orientation(landscape(p) ? Orientation::landscape_left : Orientation::portrait);
    if (p.notch) screen.set_safe_area_insets(kNotchInsets);
    phone.open_scene(scene);
    sim.step();
  }
  Rect rect(const std::string& relative) const { return ui_layout(phone.node(copy + relative)).screen_rect(); }
  bool active(const std::string& relative) const { return phone.node(copy + relative).active_in_hierarchy(); }
  void tap(const std::string& relative) {
    ASSERT_TRUE(active(relative)) << relative << " is not shown to be tapped";
    sim.tap_widget(phone, copy + relative);
    sim.step();
  }
  Vec2 size() { return phone.app().screen().size(); }
  Rect safe() { return phone.app().screen().safe_area(); }
};

std::string text(const Rect& r) {
  return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height) + "]";
}

constexpr float kSlack = 0.5f;

bool within(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack && inner.y + inner.height <= outer.y + outer.height + kSlack;
}

bool overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > kSlack && h > kSlack;
}

// The screen's edges a background is to reach.
enum Edges { kAll, kTopAndSides, kBottomAndSides };

void expect_reaches(View& s, const std::string& relative, Edges edges) {
  const Rect r = s.rect(relative);
  const Vec2 size = s.size();
  const std::string at = std::string(s.p.size) + ": " + s.copy + relative + " at " + text(r);
  EXPECT_NEAR(r.x, 0.0f, kSlack) << at << " leaves the left strip";
  EXPECT_NEAR(r.x + r.width, size.x, kSlack) << at << " leaves the right strip";
  if (edges != kBottomAndSides) EXPECT_NEAR(r.y + r.height, size.y, kSlack) << at << " leaves the top strip";
  if (edges != kTopAndSides) EXPECT_NEAR(r.y, 0.0f, kSlack) << at << " leaves the bottom strip";
}

class Overlays : public ::testing::TestWithParam<Phone> {};

TEST_P(Overlays, TheScenarioBackdropsAndTheTopBarReachTheScreensEdgesAndTheirCardsStayInTheSafeArea) {
  for (const char* scene : kScenarios) {
    View s(scene, GetParam());
    ASSERT_TRUE(s.active("Instructions"));
    expect_reaches(s, "Instructions/Background", kAll);
    expect_reaches(s, "TopBar/Background", kTopAndSides);
    EXPECT_TRUE(within(s.rect("TopBar/Menu"), s.safe())) << scene << " " << s.p.size;
    EXPECT_TRUE(within(s.rect("Instructions/Place"), s.safe())) << scene << " " << s.p.size;
    // The overlays shown later: the effects panel, the cast menu, the house's hazards card.
    std::vector<std::string> later = {"EffectsPanel", "CastMenu"};
    if (std::string(scene) == "housedetection") later.push_back("HouseInstruction");
    for (const std::string& overlay : later) {
      s.phone.node(s.copy + overlay).set_active(true);
      s.sim.step();
      const std::string backdrop = overlay == "CastMenu" ? "CastMenu/Backdrop/Background" : overlay + "/Background";
      expect_reaches(s, backdrop, kAll);
      const std::string card = overlay == "CastMenu" ? "CastMenu/Backdrop/Card" : overlay + "/Card";
      EXPECT_TRUE(within(s.rect(card), s.safe())) << scene << " " << s.p.size << ": " << card;
      s.phone.node(s.copy + overlay).set_active(false);
    }
  }
}

TEST_P(Overlays, TheMenusPanelsReachTheScreensEdgesAndTheHeaderStaysClearOnTheProfileTab) {
  View s("MainMenuScene", GetParam());
  expect_reaches(s, "MainPanel", kAll);
  expect_reaches(s, "Header/Background", kTopAndSides);
  expect_reaches(s, "TabBar/Background", kBottomAndSides);
  EXPECT_TRUE(within(s.rect("Header/Title"), s.safe()));
  EXPECT_TRUE(within(s.rect("TabBar/House/Icon"), s.safe()));
  // The header's background takes the header's colour: clear with the profile tab, opaque again
  // with the others, as the tab handlers set the header.
  s.tap("TabBar/Profile/Icon");
  EXPECT_EQ(s.phone.component<Image>(s.copy + "Header/Background").color().a, 0.0f);
  s.tap("TabBar/More/Icon");
  EXPECT_GE(s.phone.component<Image>(s.copy + "Header/Background").color().a, 1.0f);
}

// The top bar comes over the instruction cards' backdrop: remote help, the language and Menu take
// their presses while the cards are up.
TEST_P(Overlays, TheTopBarTakesItsPressesWhileTheInstructionCardsAreUp) {
  for (const char* scene : kScenarios) {
    View s(scene, GetParam());
    ASSERT_TRUE(s.active("Instructions"));
    s.tap("TopBar/cast/CastButton");
    EXPECT_TRUE(s.active("CastMenu")) << scene << " " << s.p.size << ": remote help opens over the cards";
    s.tap("CastMenu/Close");
    EXPECT_FALSE(s.active("CastMenu"));
    EXPECT_TRUE(s.active("Instructions")) << "the cards are still up";
    s.tap("TopBar/Language");
    EXPECT_TRUE(s.phone.component<Dropdown>(s.copy + "TopBar/Language").expanded()) << scene << " " << s.p.size;
    s.phone.component<Dropdown>(s.copy + "TopBar/Language").hide();
    s.tap("TopBar/Menu");
    EXPECT_EQ(s.phone.scene_name(), "MainMenuScene") << scene << " " << s.p.size;
  }
}


// The landscape phone of the issue, with and without the notch at its side.
const Phone kLandscapes[] = {{"2340x1080", 2340, 1080, false}, {"2340x1080 notch", 2340, 1080, true}};

class Landscape : public ::testing::TestWithParam<Phone> {};

// The ring's rectangle on the screen: the indicator's visual, its bars projected by the AR camera.
Rect ring_on_screen(View& s) {
  const Camera& camera = s.phone.component<Camera>("AR Camera");
  Vec2 lo{1e9f}, hi{-1e9f};
  for (const auto& part : s.phone.node("Placement Indicator/Visual").children()) {
    const Vec3 p = camera.world_to_screen(part->transform().position());
    lo = glm::min(lo, Vec2(p.x, p.y));
    hi = glm::max(hi, Vec2(p.x, p.y));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

TEST_P(Overlays, ThePlaceCardLeavesTheRingInSight) {
  for (const char* scene : kScenarios) {
    View s(scene, GetParam());
    s.sim.step_seconds(5.2);
    ASSERT_TRUE(s.active("Instructions/Place/PlaceButton"));
    ASSERT_TRUE(s.phone.node("Placement Indicator/Visual").active_in_hierarchy()) << "the floor is found";
    const Rect ring = ring_on_screen(s);
    const Rect card = s.rect("Instructions/Place");
    ASSERT_GT(ring.width, 10.0f) << "the ring is on the screen";
    EXPECT_FALSE(overlap(ring, card)) << scene << " " << s.p.size << ": the ring " << text(ring) << " under the card "
                                      << text(card);
    EXPECT_LT(card.y + card.height, s.size().y / 2) << "the screen's centre is clear";
  }
}

// The graphics of the copy that stand at a side between the step buttons and the top bar: those
// wholly left of the screen's middle and those wholly right of it. What a graphic across the middle
// holds (a hint's accent) is part of it, not of a side.
void side_columns(const Node& node, float bottom, float top, float middle, float& left, float& right) {
  if (!node.active_self()) return;
  if (node.get_component<Graphic>()) {
    const Rect r = ui_layout(node).screen_rect();
    if (r.x < middle && r.x + r.width > middle) return;
    if (r.width > 0 && r.y >= bottom - kSlack && r.y + r.height <= top + kSlack) {
      if (r.x + r.width <= middle) left = std::max(left, r.x + r.width);
      if (r.x >= middle) right = std::min(right, r.x);
    }
  }
  for (const auto& child : node.children()) side_columns(*child, bottom, top, middle, left, right);
}

TEST_P(Landscape, TheSideColumnsLeaveTheModelHalfTheScreensWidth) {
  for (const char* scene : kScenarios) {
    View s(scene, GetParam());
    s.sim.step_seconds(5.2);
    for (const char* card : {"Place/PlaceButton", "Place/DoneButton", "Zoom/DoneButton", "Move/DoneButton",
                             "Particle/DoneButton"})
      s.tap(std::string("Instructions/") + card);
    // Through the tutorial to its end, where the scenario's controls show too.
    for (const auto& button : s.phone.node(s.copy + "Buttons").children()) {
      if (button->name() == "Place") continue;
      s.tap("Buttons/" + button->name());
      if (button->name() == "Water") s.sim.step_seconds(5.1);  // the hazards card's five seconds
    }
    const std::string controls = std::string(scene) == "housedetection" ? "Spray" : "Crash";
    ASSERT_TRUE(s.active(controls)) << scene << ": the tutorial is at its end";
    const Rect buttons = s.rect("Buttons"), bar = s.rect("TopBar");
    float left = 0, right = s.size().x;
    side_columns(s.phone.node(s.copy.substr(0, s.copy.size() - 1)), buttons.y + buttons.height, bar.y, s.size().x / 2,
                 left, right);
    EXPECT_GE(right - left, s.size().x / 2 - kSlack)
        << scene << " " << s.p.size << ": the side columns end at " << left << " and begin at " << right;
  }
}

// The closing hint of a car scenario says where the crash card is, and in each copy it is there:
// below the hint in portrait, on the right in landscape, in German and in English.
struct Where {
  const char* language;
  const char* below;
  const char* right;
};

TEST(ClosingHint, SaysWhereTheCrashCardIsInEachCopy) {
  const Phone portrait{"1080x2340", 1080, 2340, false};
  for (const Where& w : {Where{"de", "unten", "rechts"}, Where{"en", "below", "on the right"}})
    for (const Phone& p : {portrait, kLandscapes[0]}) {
      View s("carcrash_single", p, w.language);
      const Rect hint = s.rect("Hints/DoneHint"), card = s.rect("Crash");
      const std::string says = s.phone.component<Text>(s.copy + "Hints/DoneHint/Text").text();
      if (landscape(p)) {
        EXPECT_GE(card.x, s.size().x / 2) << "the card is on the right";
        EXPECT_NE(says.find(w.right), std::string::npos) << says;
        EXPECT_EQ(says.find(w.below), std::string::npos) << says;
      } else {
        EXPECT_LE(card.y + card.height, hint.y + kSlack) << "the card is below the hint";
        EXPECT_NE(says.find(w.below), std::string::npos) << says;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, Landscape, ::testing::ValuesIn(kLandscapes), [](const auto& info) {
  return info.param.notch ? std::string("with_a_notch") : std::string("without_a_notch");
});

INSTANTIATE_TEST_SUITE_P(Phones, Overlays, ::testing::ValuesIn(kPhones), [](const auto& info) {
  std::string name = info.param.size;
  std::replace(name.begin(), name.end(), ' ', '_');
  return "at_" + name;
});

}  // namespace
