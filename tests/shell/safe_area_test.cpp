// Fitting panels into the safe area: the one-time fit of safearea, the detector and its panels
// (refitted while enabled, and when enabled again), and the canvas helpers, of which only the first
// polls the screen and the next takes over when it goes; a canvas without an area keeps its anchors;
// and a background drawn edge to edge past the safe area where its panel meets it.

#include <gtest/gtest.h>

#include "platform/ui/rect_transform.h"
#include "shell/CanvasHelper.h"
#include "shell/EdgeToEdge.h"
#include "shell/SafeAreaDetection.h"
#include "shell/SafeAreaPanel.h"
#include "shell/safearea.h"
#include "shell_fixture.h"

using namespace platform;

namespace {

// Opens small JSON scenes on a simulated phone, changes the screen's safe area or orientation,
// steps the frames and compares the anchors or the screen rectangles that result. Anchors are
// fractions of the parent, so an expected value is an edge of the safe area in pixels divided by
// the screen's width or height. The notch insets are 130 pixels at the top and 70 at the bottom in
// portrait; turned landscape left they lie at the left and the right. Once a scene is open, a
// change on the screen reaches the components through sim.step, so a check made before the step
// would read the old state.
struct FitCase {
  const char* label;
  Rect safe;
  Vec2 min, max;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FitCase; without it a failing case is printed as raw bytes.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.label; }

// The tolerance of 1e-6 absorbs float division and the six decimals the cases are written with.
// The note goes into the failure message, which tells apart several calls made from one test.
void expect_anchors(const RectTransform& rt, Vec2 min, Vec2 max, const char* note = "") {
  SCOPED_TRACE(note);
  EXPECT_NEAR(rt.anchor_min.x, min.x, 1e-6f);
  EXPECT_NEAR(rt.anchor_min.y, min.y, 1e-6f);
  EXPECT_NEAR(rt.anchor_max.x, max.x, 1e-6f);
  EXPECT_NEAR(rt.anchor_max.y, max.y, 1e-6f);
}

// The anchors start as a point in the middle, which is no result of the fits tested here, so a
// component that did nothing fails the check. The text is a bare node, to be placed in a canvas's
// children.
const char* const kPanel = R"({"name": "Panel", "components": [
  {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5]}}, {"type": "safearea"}]})";

}  // namespace

struct OneTimeFit : ShellTest, ::testing::WithParamInterface<FitCase> {};

TEST_P(OneTimeFit, SafeareaAnchorsItsRectangleOnceWhenCreated) {
  const FitCase& c = GetParam();
  // Set before the scene is opened, because safearea reads the area when it is created and a later
  // value would be missed.
  phone.app().screen().set_safe_area(c.safe);
  open(std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)") + kPanel + "]}");
  const RectTransform& rt = get<RectTransform>("Canvas/Panel");
  expect_anchors(rt, c.min, c.max);
  EXPECT_EQ(get<safearea>("Canvas/Panel").safeArea, c.safe);
  // The whole screen differs from the notch and sides areas, so a component that kept polling
  // would move their anchors to 0 and 1 within the three steps. For the whole_screen case this
  // changes nothing.
  phone.app().screen().set_safe_area({0, 0, 1080, 2340});
  sim.step(3);
  expect_anchors(rt, c.min, c.max, "it never follows a change");
}

// On the 1080 x 2340 screen the notch case gives 80 / 2340 = 0.034188 and (80 + 2200) / 2340 =
// 0.974359; the sides case gives 54 / 1080 = 0.05 and (54 + 972) / 1080 = 0.95. The label becomes
// part of the test's name, so it must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Areas, OneTimeFit,
    ::testing::Values(FitCase{"notch", {0, 80, 1080, 2200}, {0.0f, 0.034188f}, {1.0f, 0.974359f}},
                      FitCase{"whole_screen", {0, 0, 1080, 2340}, {0.0f, 0.0f}, {1.0f, 1.0f}},
                      FitCase{"sides", {54, 0, 972, 2340}, {0.05f, 0.0f}, {0.95f, 1.0f}}),
    [](const auto& info) { return std::string(info.param.label); });

struct Detection : ShellTest {
  // The panel names no anchors and so starts from the default, 0.5 on both axes. Finding it at 0
  // to 1 before the first change therefore shows that it was fitted on opening.
  void SetUp() override {
    open(R"({"name": "Detector", "components": [{"type": "SafeAreaDetection"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "SafeAreaPanel"}]}]})");
  }
  const RectTransform& panel() { return get<RectTransform>("Canvas/Panel"); }
};

TEST_F(Detection, APanelFollowsTheChangesWhileItIsEnabled) {
  expect_anchors(panel(), {0, 0}, {1, 1});
  phone.app().screen().set_safe_area_insets(kNotchInsets);
  sim.step();
  // The portrait insets leave 70 to 2210 of 2340 pixels in height and the full width.
  expect_anchors(panel(), {0, 70.0f / 2340}, {1, 2210.0f / 2340});
  EXPECT_EQ(get<SafeAreaDetection>("Detector")._safeArea, phone.app().screen().safe_area());

  get<SafeAreaPanel>("Canvas/Panel").set_enabled(false);
  // A step passes between disabling and the change, so the panel is already out when the area
  // changes.
  sim.step();
  phone.app().screen().set_safe_area_insets({});
  sim.step();
  expect_anchors(panel(), {0, 70.0f / 2340}, {1, 2210.0f / 2340}, "disabled, it misses the change");
  get<SafeAreaPanel>("Canvas/Panel").set_enabled(true);
  // The area does not change here, so the fit has to come from the enabling itself and not from a
  // new notification.
  sim.step(2);
  expect_anchors(panel(), {0, 0}, {1, 1}, "enabled again, it fits what it missed");

  phone.app().screen().set_orientation(Orientation::landscape_left);
  // Both changes are made before one step, so the panel has to end at the area of the turned
  // screen: 130 to 2270 of 2340 pixels in width, the full height.
  phone.app().screen().set_safe_area_insets(kNotchInsets);
  sim.step();
  expect_anchors(panel(), {130.0f / 2340, 0}, {2270.0f / 2340, 1}, "turned, the notch is on the left");
  // The panel was disabled and enabled again above; a count of 1 shows that this left no second
  // subscription behind.
  EXPECT_EQ(SafeAreaDetection::OnSafeAreaChanged(phone.app()).size(), 1);
}

namespace {

// The SafeArea child starts at 0.2 to 0.8, apart from both the default and the fitted anchors, so
// a missing fit and an untouched area can be told apart. What is passed as extra follows that
// child in the array and must begin with a comma.
std::string helper_canvas(const char* name, const char* extra = "") {
  return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "Canvas"}, {"type": "CanvasHelper"}], "children": [
    {"name": "SafeArea", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0.2, 0.2], "anchorMax": [0.8, 0.8]}}]})" +
         extra + "]}";
}

}  // namespace

struct Helpers : ShellTest {
  // Gives the nodes in the order of the list, which matters because the helper at its front is the
  // one that polls.
  std::vector<Node*> registered() {
    std::vector<Node*> out;
    for (const auto& h : CanvasHelper::helpers(phone.app())) out.push_back(&h->node());
    return out;
  }
  const RectTransform& area(const std::string& canvas) { return get<RectTransform>(canvas + "/SafeArea"); }
};

TEST_F(Helpers, OnlyTheFirstPollsAndTheNextTakesOverWhenItGoes) {
  open(helper_canvas("First") + ", " + helper_canvas("Second"));
  EXPECT_EQ(registered(), (std::vector<Node*>{&phone.node("First"), &phone.node("Second")}));
  expect_anchors(area("First"), {0, 0}, {1, 1});
  expect_anchors(area("Second"), {0, 0}, {1, 1});

  // The first helper is the one that polls: held, no change is seen by anybody.
  get<CanvasHelper>("First").set_enabled(false);
  phone.app().screen().set_safe_area({0, 80, 1080, 2200});
  // The second helper is enabled the whole time, yet its area stays at 0 to 1: it relies on the
  // first one's poll and does not look at the screen itself.
  sim.step(2);
  expect_anchors(area("Second"), {0, 0}, {1, 1});

  phone.app().destroy(phone.node("First"));
  sim.step();
  EXPECT_EQ(registered(), std::vector<Node*>{&phone.node("Second")});
  // The first step takes the destroyed helper off the list; this one gives the second its turn at
  // the front. The area changed while polling was held, and it is still found because no poll had
  // recorded it.
  sim.step();
  expect_anchors(area("Second"), {0, 80.0f / 2340}, {1, 2280.0f / 2340}, "the second polls now");
}

TEST_F(Helpers, ASafeAreaChangeRefitsEveryHelperAndATurnNotifiesOnce) {
  open(helper_canvas("First") + ", " + helper_canvas("Second"));
  int notified = 0;
  // There is one subscription, so the counter equals the number of notifications and not the
  // number of helpers.
  CanvasHelper::OnResolutionOrOrientationChanged(phone.app()).subscribe(get<CanvasHelper>("Second"), [&] { ++notified; });
  phone.app().screen().set_safe_area_insets(kNotchInsets);
  sim.step();
  for (const char* c : {"First", "Second"}) expect_anchors(area(c), {0, 70.0f / 2340}, {1, 2210.0f / 2340});
  EXPECT_EQ(notified, 0) << "a safe-area change alone raises nothing";

  // The insets stay set and turn with the screen. The resolution becomes 2340 x 1080 in the same
  // frame, so two of the compared values differ at once.
  phone.app().screen().set_orientation(Orientation::landscape_left);
  sim.step();
  EXPECT_EQ(notified, 1) << "orientation and resolution changed together: one notification";
  for (const char* c : {"First", "Second"}) expect_anchors(area(c), {130.0f / 2340, 0}, {2270.0f / 2340, 1});
  const CanvasHelper::Shared& s = CanvasHelper::shared(phone.app());
  EXPECT_EQ(s.lastOrientation, Orientation::landscape_left);
  EXPECT_EQ(s.lastResolution, Vec2(2340, 1080));

  // The size is given as in portrait while the phone is turned, so the resolution changes and the
  // orientation does not.
  phone.app().screen().set_portrait_size(1440, 3120);
  sim.step();
  EXPECT_EQ(notified, 2) << "a new resolution";
  // Nothing changes in these frames; a poll that failed to store what it saw would notify again
  // here.
  sim.step(3);
  EXPECT_EQ(notified, 2);
}

TEST_F(Helpers, TheClassWideValuesOutliveTheScenes) {
  open(helper_canvas("First"));
  open(R"({"name": "Plain"})");
  EXPECT_TRUE(registered().empty()) << "a helper leaves the list with its scene";
  // No helper exists now, so the shared last safe area still holds the old value and the
  // difference waits for the next scene's helper.
  phone.app().screen().set_safe_area({0, 80, 1080, 2200});
  open(helper_canvas("Again"));
  // The flag was set in the first scene and must survive, since the shared values belong to the
  // app and not to a helper.
  EXPECT_TRUE(CanvasHelper::shared(phone.app()).screenChangeVarsInitialized);
  EXPECT_EQ(CanvasHelper::shared(phone.app()).lastSafeArea, (Rect{0, 80, 1080, 2200}))
      << "the change made while no helper existed is seen by the next poll";
  expect_anchors(area("Again"), {0, 80.0f / 2340}, {1, 2280.0f / 2340});
}

TEST_F(Helpers, WithoutASafeAreaChildOrWithoutAnAreaNothingIsFitted) {
  // Bare has no child to fit. Folded has one, but its scale of 0 makes the reference 0 x 0 pixels,
  // and an anchor divided by that would be infinite or NaN.
  open(R"({"name": "Bare", "components": [{"type": "Canvas"}, {"type": "CanvasHelper"}]},
    {"name": "Root", "components": [{"type": "Canvas"}], "children": [
      {"name": "Folded", "scale": [0, 0, 1], "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasHelper"}],
       "children": [{"name": "SafeArea", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0.2, 0.2], "anchorMax": [0.8, 0.8]}}]}]}]})");
  EXPECT_TRUE(get<CanvasHelper>("Bare").safeAreaTransform.empty());
  EXPECT_TRUE(phone.logged(LogLevel::warning, "The SafeArea of 'Root/Folded' keeps its anchors: its reference is 0 x 0 pixels"));
  // A real change asks for another fit, so both cases are tried on a poll as well as on opening.
  phone.app().screen().set_safe_area({0, 80, 1080, 2200});
  sim.step();
  const RectTransform& folded = area("Root/Folded");
  EXPECT_EQ(folded.anchor_min, Vec2(0.2f, 0.2f)) << "the last good anchors, no NaN";
  EXPECT_EQ(folded.anchor_max, Vec2(0.8f, 0.8f));
  EXPECT_EQ(failures(), 0);
}

// A background drawn edge to edge: where its parent lies on the safe area's edge it reaches on to
// the screen's, elsewhere it keeps to its parent; it follows a change of the notch on the next
// frame, takes the colour of the image it is given, and keeps its anchors under a parent without
// an area.
struct EdgeToEdgeFill : ShellTest {
  // The bar hangs from the top of the safe area (anchors and pivot at 1), so its upper edge meets
  // that area's edge. The card keeps the default centre anchors and touches no edge. Gone is
  // scaled to nothing and gives its background a parent without a size. Only the bar's background
  // names a colour source.
  void SetUp() override {
    const std::string background = R"({"name": "Background", "components": [{"type": "RectTransform"},
        {"type": "Image"}, {"type": "EdgeToEdge"}]})";
    open(R"({"name": "Detector", "components": [{"type": "SafeAreaDetection"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Copy", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
          "sizeDelta": [0, 0]}}, {"type": "SafeAreaPanel"}], "children": [
          {"name": "Bar", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
            "pivot": [0.5, 1], "sizeDelta": [0, 200]}}, {"type": "Image", "fields": {"color": [0.2, 0.3, 0.4, 0.5]}}],
            "children": [{"name": "Background", "components": [{"type": "RectTransform"}, {"type": "Image"},
              {"type": "EdgeToEdge", "fields": {"colourFrom": "Canvas/Copy/Bar"}}]}]},
          {"name": "Card", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 300]}}],
            "children": [)" + background + R"(]},
          {"name": "Gone", "scale": [0, 0, 0], "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
            "anchorMax": [1, 1], "sizeDelta": [0, 0]}}], "children": [)" + background + "]}]}]}");
  }
  Rect rect(const std::string& path) { return ui_layout(phone.node(path)).screen_rect(); }
};

TEST_F(EdgeToEdgeFill, ReachesTheScreensEdgesWhereItsParentMeetsTheSafeAreas) {
  phone.app().screen().set_safe_area_insets(kNotchInsets);
  // One step has to do both: the panel refits Copy, and the background then stretches against the
  // moved bar. Were the background worked out first, it would lag a frame behind.
  sim.step();
  const Rect bar = rect("Canvas/Copy/Bar"), behind = rect("Canvas/Copy/Bar/Background");
  EXPECT_NEAR(bar.y + bar.height, 2210.0f, 0.5f) << "the bar stays in the safe area";
  // The bar ends at 2210 and the screen at 2340, so the background goes 130 pixels beyond its
  // parent at the top.
  EXPECT_NEAR(behind.y + behind.height, 2340.0f, 0.5f) << "its background reaches the top edge";
  EXPECT_NEAR(behind.y, bar.y, 0.5f) << "and keeps to the bar below";
  EXPECT_NEAR(behind.x, 0.0f, 0.5f);
  EXPECT_NEAR(behind.width, 1080.0f, 0.5f);
  const Rect card = rect("Canvas/Copy/Card"), under_card = rect("Canvas/Copy/Card/Background");
  EXPECT_EQ(under_card, card) << "a panel on no edge keeps its background to itself";
  const Color c = get<Image>("Canvas/Copy/Bar/Background").color();
  EXPECT_EQ(c.r, 0.2f);
  EXPECT_EQ(c.a, 0.5f) << "the bar's colour";
  const RectTransform& hidden = get<RectTransform>("Canvas/Copy/Gone/Background");
  // 0.5 is the default the background started with, so the component left it alone.
  expect_anchors(hidden, {0.5f, 0.5f}, {0.5f, 0.5f}, "a parent without an area: the anchors stay as they are");

  phone.app().screen().set_safe_area_insets({});
  sim.step();
  // Without insets the safe area's edge is the screen's edge, so there is nothing to reach over.
  // This also shows that the earlier stretch is taken back.
  EXPECT_EQ(rect("Canvas/Copy/Bar/Background"), rect("Canvas/Copy/Bar")) << "no notch: the bar's own rectangle";
  phone.app().screen().set_orientation(Orientation::landscape_left);
  phone.app().screen().set_safe_area_insets(kNotchInsets);
  sim.step();
  const Rect turned = rect("Canvas/Copy/Bar/Background");
  EXPECT_NEAR(turned.x, 0.0f, 0.5f) << "turned, it reaches over the notch on the left";
  EXPECT_NEAR(turned.x + turned.width, 2340.0f, 0.5f);
  // The notch takes 130 pixels on the left, so the bar itself begins well inside while its
  // background begins at 0.
  EXPECT_GT(rect("Canvas/Copy/Bar").x, 100.0f);
}
