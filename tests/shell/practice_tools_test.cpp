// The practice tools of scene "1", pressed through their widgets in the copy shown: the hint that
// shows once and gives way to Clear the floor, which removes the cones and pins put down; Remove the
// flag, which goes with it; and the three exercises, of which the one chosen stays. The flag's label
// is in the language chosen and, shown, reads in full at the phone sizes, held either way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "i18n/GameMultiLang.h"
#include "placement/PlacementObject.h"
#include "platform/ar/ar_session.h"
#include "platform/core/scene.h"
#include "platform/render/offscreen.h"
#include "platform/render/world_text.h"
#include "platform/services/resources.h"
#include "platform/services/screen.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// Each test gets its own simulation and phone with scene "1" freshly open. The phone starts
// upright, so the widget paths go through the portrait copy.
struct PracticeTools : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  const std::string copy = "Canvas/Portrait/";

  void SetUp() override {
    phone.open_scene("1");
    sim.step();
    sim.step_seconds(1.5);
  }
  // Looks at the whole chain of parents, so a widget under a hidden parent counts as not shown.
  // For a widget that may have been removed use exists, whose lookup gives nullptr instead.
  bool shown(const std::string& relative) { return phone.node(copy + relative).active_in_hierarchy(); }
  bool exists(const std::string& relative) { return phone.try_node(copy + relative) != nullptr; }
  // Counts top-level nodes only; one parented under another node is not found here.
  int roots_named(const std::string& name) {
    int n = 0;
    for (const auto& root : app.scenes().current().roots()) n += root->name() == name;
    return n;
  }
};

}  // namespace

TEST_F(PracticeTools, TheHintShowsForFiveSecondsThenGivesWayToClearTheFloorForGood) {
  ASSERT_TRUE(shown("ShowHint"));
  EXPECT_FALSE(shown("ClearFloor")) << "Clear the floor waits for the hint";
  EXPECT_FALSE(shown("PracticeHint"));
  sim.tap_widget(phone, copy + "ShowHint");
  sim.step();
  EXPECT_TRUE(shown("PracticeHint"));
  EXPECT_FALSE(shown("ClearFloor"));
  // 4.5 seconds stays short of the hint's five and the next 1.0 goes past them, so the test
  // brackets the moment without depending on the exact frame.
  sim.step_seconds(4.5);
  EXPECT_TRUE(shown("PracticeHint"));
  sim.step_seconds(1.0);
  EXPECT_FALSE(shown("PracticeHint"));
  EXPECT_TRUE(shown("ClearFloor"));
  EXPECT_FALSE(exists("ShowHint")) << "the hint is shown once: its button is tagged \"of\"";
}

TEST_F(PracticeTools, ClearTheFloorRemovesEveryConeAndPinPutDown) {
  sim.tap_widget(phone, copy + "ShowHint");
  // Clear the floor is hidden until the hint has run out, so its five seconds must pass before the
  // button can be pressed.
  sim.step_seconds(5.5);
  ASSERT_EQ(roots_named("TrafficCone"), 0) << "the press on the hint's button put nothing down";
  for (const Vec2 point : {Vec2{500.0f, 1100.0f}, Vec2{700.0f, 1000.0f}}) sim.tap(phone, point);
  sim.step();
  ASSERT_EQ(roots_named("TrafficCone"), 2);
  ASSERT_EQ(app.ar().anchors().size(), 2u);
  sim.tap_widget(phone, copy + "ClearFloor");
  sim.step();
  EXPECT_EQ(roots_named("TrafficCone"), 0);
  // rfind with position 0 matches only at the start of the name, so a result of 0 means a root
  // named "Anchor ..." is still there.
  for (const auto& root : app.scenes().current().roots()) EXPECT_NE(root->name().rfind("Anchor ", 0), 0u) << root->name();
  EXPECT_TRUE(app.ar().anchors().empty()) << "the session lets go of the anchors whose pins went";
  EXPECT_EQ(roots_named("Flag"), 1) << "the flag is not put down by a tap";
  sim.tap(phone, {600.0f, 1050.0f});
  EXPECT_EQ(roots_named("TrafficCone"), 1) << "the floor takes cones again";
  EXPECT_EQ(app.ar().anchors().size(), 1u);
}

TEST_F(PracticeTools, RemoveTheFlagTakesItAwayAndItselfInBothCopies) {
  ASSERT_EQ(roots_named("Flag"), 1);
  sim.tap_widget(phone, copy + "RemoveFlag");
  sim.step();
  EXPECT_EQ(roots_named("Flag"), 0);
  for (const char* c : {"Canvas/Portrait/RemoveFlag", "Canvas/Landscape/RemoveFlag"})
    EXPECT_EQ(phone.try_node(c), nullptr) << c << ": there is no second flag to take away";
  EXPECT_FALSE(phone.logged(LogLevel::error, "failed"));
}

TEST_F(PracticeTools, ChoosingAnExerciseKeepsItAndHidesTheOtherTwo) {
  for (int chosen = 1; chosen <= 3; ++chosen) {
    SCOPED_TRACE(chosen);
    // A choice hides the other two exercises, so each round opens the scene again to have all
    // three back.
    phone.open_scene("1");
    sim.step_seconds(1.0);
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(shown("Task" + std::to_string(i)));
    sim.tap_widget(phone, copy + "Task" + std::to_string(chosen) + "/Choose");
    sim.step();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(shown("Task" + std::to_string(i)), i == chosen) << "Task" << i;
  }
}

namespace {

struct Span {
  int left, right, bottom, top, pixels = 0;
};

// Where two pictures of the screen differ.
Span difference(const Texture& a, const Texture& b) {
  // The bounds start inside out so that the first differing pixel sets all four. With equal
  // pictures they stay that way, left at the width and right at -1, which would pass the edge
  // checks below; only the pixel count tells that nothing was drawn.
  Span s{a.width, -1, a.height, -1};
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      // Four bytes a pixel, row by row: at width 720, x 10 and y 2 give (2 * 720 + 10) * 4 = 5800.
      // The same index reads both pictures, so they must be equal in size.
      const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
      bool differs = false;
      // One colour channel more than 24 apart is enough; the fourth byte is left out.
      for (int c = 0; c < 3; ++c) differs |= std::abs(a.bgra[i + c] - b.bgra[i + c]) > 24;
      if (!differs) continue;
      ++s.pixels;
      s.left = std::min(s.left, x), s.right = std::max(s.right, x);
      s.bottom = std::min(s.bottom, y), s.top = std::max(s.top, y);
    }
  return s;
}

}  // namespace

// Does without the fixture, whose SetUp opens the scene before a test could set the screen size
// and language.
TEST(PracticeFlag, ItsLabelIsInTheLanguageChosenAndReadsInFull) {
  for (const auto& [code, index] : {std::pair{"de", 0}, std::pair{"en", 1}}) {
    GameMultiLang::Table file;
    GameMultiLang::read_entries(Resources(default_resources()).text(std::string("Languages/") + code), file);
    for (const auto& [width, height] : {std::pair{720, 1280}, {1080, 2340}, {1440, 3120}, {2340, 1080}}) {
      SCOPED_TRACE(std::string(code) + " " + std::to_string(width) + "x" + std::to_string(height));
      Sim sim;
      auto& phone = sim.add_phone();
      App& app = phone.app();
      // The size is given as held upright, short side first: 2340x1080 is set as 1080x2340 and
      // then turned to landscape.
      app.screen().set_portrait_size(std::min(width, height), std::max(width, height));
      if (width > height) app.screen().set_orientation(Orientation::landscape_left);
      app.set_renderer(make_offscreen_renderer());
      phone.prefs().set_string("_language", code);
      phone.prefs().set_int("_language_index", index);
      phone.open_scene("1");
      sim.step_seconds(5.0);
      Texture hidden, shown;
      // The pictures are taken either side of the toggle with a single step between, as anything
      // else that changed on screen would widen the span.
      app.renderer().read_screen(app, hidden);
      phone.component<PlacementObject>("Flag").ToggleOverlay();
      sim.step();
      app.renderer().read_screen(app, shown);
      EXPECT_EQ(phone.component<WorldText>("Flag/Label").text(), file.at("practice.flag"));
      const Span label = difference(hidden, shown);
      EXPECT_GT(label.pixels, 200) << "the label shows";
      // A label touching the outermost column or row counts as cut: at width 720 its last column
      // may be 718 at most.
      EXPECT_GT(label.left, 0) << "cut at the left edge";
      EXPECT_LT(label.right, shown.width - 1) << "cut at the right edge";
      EXPECT_GT(label.bottom, 0);
      EXPECT_LT(label.top, shown.height - 1);
    }
  }
}
