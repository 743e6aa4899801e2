// The touch watcher: pointer positions off the UI, more than 0.1 pixel apart, normalised to the
// main camera's viewport and sent in batches of at most 11 (at the eleventh point, and the rest at
// the release); strokes drawn locally on request, and the clear.

#include "remote/AudienceTouchWatcher.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/camera.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// Opens one phone with a camera, a canvas and the watcher, and records what the watcher announces:
// the stroke batches in order of arrival and the number of clears. A test drives the touch input
// and then compares these records.
struct Watching : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  std::vector<DrawmarkModel> batches;
  int clears = 0;

  void SetUp() override {
    // The Clear button gives the tests a piece of UI to touch, and Drawing is the parent for local
    // dots, made from the Dot template. showLocalDrawing is left unset, so the default applies
    // until a test changes it.
    phone.open_scene_json(R"({"templates": {"Dot": {"components": [{"type": "MeshRenderer", "fields": {"primitive": "dot"}}]}},
      "nodes": [
      {"name": "UiCamera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "layer": 5, "components": [{"type": "Canvas"}, {"type": "UiRaycaster"}], "children": [
        {"name": "Clear", "layer": 5, "components": [
          {"type": "RectTransform", "fields": {"anchoredPosition": [0, -1000], "sizeDelta": [300, 200]}},
          {"type": "Image"}, {"type": "Button"}]},
        {"name": "Drawing", "position": [0, 0, -2]}]},
      {"name": "TouchWatcher", "components": [{"type": "AudienceTouchWatcher", "fields": {
        "graphicRaycaster": "Canvas", "parentCanvasObject": "Canvas/Drawing", "dotPrefab": {"template": "Dot"}}}]}]})");
    sim.step();
    watcher().ProcessDrawing.subscribe(watcher(), [this](const DrawmarkModel& dm) { batches.push_back(dm); });
    watcher().NotifyClearDrawings.subscribe(watcher(), [this] { ++clears; });
  }
  AudienceTouchWatcher& watcher() { return phone.component<AudienceTouchWatcher>("TouchWatcher"); }
  // A stroke of `points` accepted positions: down at the first, one move a frame, up at the last.
  void stroke(int points, Vec2 from = {100.0f, 200.0f}, Vec2 step = {20.0f, 30.0f}) {
    // A step follows every touch event so that the watcher sees each position in a frame of its
    // own. The release repeats the last position, which lies within 0.1 pixel of the last point
    // and so adds none: stroke(3) gives exactly three points.
    phone.touch_down(0, from);
    sim.step();
    for (int i = 1; i < points; ++i) {
      phone.touch_move(0, from + step * static_cast<float>(i));
      sim.step();
    }
    phone.touch_up(0, from + step * static_cast<float>(points - 1));
    sim.step();
  }
  std::vector<std::size_t> sizes() const {
    std::vector<std::size_t> out;
    for (const auto& b : batches) out.push_back(b.points.size());
    return out;
  }
};

TEST_F(Watching, StrokesGoOutInBatchesOfAtMostElevenPoints) {
  struct Case {
    int points;
    std::vector<std::size_t> batches;
  };
  // The edges of the batch size: 11 points fill one batch and the release sends no empty one after
  // it, 12 leave a single point over, and 23 give 11 + 11 + 1. The start moves with the point
  // count, so the 2-point stroke begins at x 102, a full pixel from where the 1-point stroke ended
  // at 101.
  const Case cases[] = {{1, {1}}, {2, {2}}, {10, {10}}, {11, {11}}, {12, {11, 1}}, {23, {11, 11, 1}}};
  for (const Case& c : cases) {
    batches.clear();
    // Each stroke starts away from the last one's end.
    stroke(c.points, {100.0f + static_cast<float>(c.points), 200.0f});
    EXPECT_EQ(sizes(), c.batches) << c.points << " points";
  }
}

TEST_F(Watching, TheEleventhPointSendsItsBatchAtOnceAndTheRestWaitsForTheRelease) {
  const Vec2 from{100.0f, 200.0f};
  phone.touch_down(0, from);
  sim.step();
  for (int i = 1; i < 12; ++i) {
    phone.touch_move(0, from + Vec2(10.0f * static_cast<float>(i), 0.0f));
    sim.step();
    // The touch down is point 1, so move i makes point i + 1. At i = 9 there are ten points and
    // nothing is sent; at i = 10 the eleventh sends the batch within the same step.
    EXPECT_EQ(batches.size(), i < 10 ? 0u : 1u) << "after point " << i + 1;
  }
  EXPECT_EQ(watcher().Points.size(), 1u) << "point 12 starts the next batch";
  phone.touch_up(0, from + Vec2(110.0f, 0.0f));
  sim.step();
  EXPECT_EQ(sizes(), (std::vector<std::size_t>{11, 1}));
  // Point 12 comes from i = 11, at from.x + 110 = 210. Had the batches overlapped, this would be
  // point 11 at 200.
  EXPECT_EQ(batches[1].points[0].x, (from.x + 110.0f) / 1080.0f) << "consecutive batches share no point";
}

TEST_F(Watching, PointsAreNormalisedToTheMainCamerasViewportAndCarryTheColour) {
  watcher().DrawColor = {0.2f, 0.4f, 0.6f, 0.8f};
  // On a 1080 by 2340 screen (540, 1170) is the middle, giving (0.5, 0.5), and (1080, 0) gives (1,
  // 0): x and y are divided by the size and y is not flipped.
  phone.touch_down(0, {540.0f, 1170.0f});
  sim.step();
  phone.touch_move(0, {1080.0f, 0.0f});
  sim.step();
  phone.touch_up(0, {1080.0f, 0.0f});
  sim.step();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].points, (std::vector<Vec2>{{0.5f, 0.5f}, {1.0f, 0.0f}}));
  EXPECT_EQ(batches[0].color, (Color{0.2f, 0.4f, 0.6f, 0.8f}));
}

TEST_F(Watching, APointerThatDoesNotMoveGivesOnePointAndAStrokeStartingThereAgainNone) {
  // The last point is remembered across the release. The second tap is 0.05 pixel from it and is
  // dropped, with no empty batch sent; the third is 0.2 away and counts.
  sim.tap(phone, {300.0f, 400.0f});
  EXPECT_EQ(sizes(), (std::vector<std::size_t>{1}));
  sim.tap(phone, {300.05f, 400.0f});
  EXPECT_EQ(sizes(), (std::vector<std::size_t>{1})) << "within 0.1 pixel of the last point: nothing";
  sim.tap(phone, {300.2f, 400.0f});
  EXPECT_EQ(sizes(), (std::vector<std::size_t>{1, 1}));
}

TEST_F(Watching, NoPointIsTakenOverTheUi) {
  const Vec2 button = phone.widget_centre("Canvas/Clear");
  phone.touch_down(0, button);
  sim.step();
  // Five pixels to the side is still on the button, which is 300 units wide, so both the press and
  // this move are ignored.
  phone.touch_move(0, button + Vec2(5.0f, 0.0f));
  sim.step();
  EXPECT_TRUE(watcher().Points.empty());
  phone.touch_move(0, {200.0f, 2000.0f});
  sim.step();
  phone.touch_up(0, {200.0f, 2000.0f});
  sim.step();
  ASSERT_EQ(sizes(), (std::vector<std::size_t>{1})) << "the stroke counts once it leaves the button";
  EXPECT_EQ(batches[0].points[0], Vec2(200.0f / 1080.0f, 2000.0f / 2340.0f));
}

TEST_F(Watching, LocalDrawingAndTheClear) {
  stroke(3);
  EXPECT_FALSE(watcher().hostingGO) << "local drawing is off by default";
  EXPECT_EQ(batches.size(), 1u) << "strokes are still sent";

  watcher().showLocalDrawing = true;
  watcher().DrawColor = {1.0f, 0.0f, 0.0f, 1.0f};
  // Starts away from the first stroke, and the dots take the colour set just before it.
  stroke(3, {500.0f, 500.0f});
  Node* host = watcher().hostingGO.try_get();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->parent(), &phone.node("Canvas/Drawing"));
  ASSERT_EQ(host->child_count(), 3);
  for (const auto& dot : host->children()) {
    // Measured relative to the host, although Drawing itself is placed at z -2.
    EXPECT_EQ(dot->transform().local_position().z, 0.0f);
    EXPECT_EQ(dot->get_component<MeshRenderer>()->color, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
  }

  watcher().ClearDrawings();
  sim.step();
  EXPECT_FALSE(watcher().hostingGO);
  EXPECT_EQ(phone.try_node("Canvas/Drawing/LocalDrawing"), nullptr);
  EXPECT_EQ(clears, 1);
  // Infinity is further than 0.1 pixel from every real position, so the next touch is accepted
  // wherever it lands.
  EXPECT_TRUE(std::isinf(watcher().lastPos.x)) << "the last point is forgotten";
  // Where the second stroke ended: 500 + 2 * 20 and 500 + 2 * 30. Without the clear, a tap here
  // would give no point.
  const Vec2 last{540.0f, 560.0f};
  sim.tap(phone, last);
  sim.tap(phone, last);
  // Two strokes and the first tap make three; the second tap repeats the place and adds nothing.
  EXPECT_EQ(batches.size(), 3u) << "the same place counts again once, after the clear";
  EXPECT_NE(watcher().hostingGO.try_get(), nullptr) << "the next local dot makes a new host";
}

}  // namespace
