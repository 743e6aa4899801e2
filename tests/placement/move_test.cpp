// Drag-to-slide: `place` called in every frame of a drag, as a widget's drag event calls it.

#include "placement/move.h"

#include "placement_fixture.h"

using namespace platform;

namespace {

// Puts one node with the sliding component at (1, 0.5, -2), feeds it scripted touches, and checks
// where it ends up. Nothing in the scene calls the slide itself, so the fixture's frame helper
// does: it steps the simulator first, so that the call sees that frame's touch, and then calls
// place once. Some tests step and call separately to tell the two apart.
struct MoveTest : PlacementScene {
  void SetUp() override {
    // The stored speed of 0.5 differs from the expected 0.01 on purpose, so the first test can
    // tell that the scene's value is replaced.
    open("", R"({"name": "Model", "position": [1, 0.5, -2], "components": [
                  {"type": "move", "fields": {"speedModifier": 0.5}}]})");
    sim.step();
  }
  move& mover() { return phone.component<move>("Model"); }
  Vec3 at() { return phone.node("Model").transform().position(); }
  // One frame, then the drag event's call.
  void frame() {
    sim.step();
    mover().place();
  }
};

}  // namespace

TEST_F(MoveTest, TheSpeedIsAHundredthOfAUnitPerPixelFromTheFirstFrameOn) {
  EXPECT_FLOAT_EQ(mover().speedModifier, 0.01f) << "whatever the scene put there";
}

TEST_F(MoveTest, OnlyFramesInTheMovedPhaseSlideTheNodeAlongXAndMinusZ) {
  phone.touch_down(0, {500.0f, 500.0f});
  frame();
  EXPECT_EQ(mover().touch.phase, TouchPhase::began);
  EXPECT_EQ(at(), Vec3(1.0f, 0.5f, -2.0f)) << "the frame the finger lands";
  phone.touch_move(0, {540.0f, 560.0f});
  frame();
  EXPECT_EQ(mover().touch.phase, TouchPhase::moved);
  EXPECT_EQ(mover().touch.delta, Vec2(40.0f, 60.0f));
  EXPECT_NEAR(at().x, 1.4f, 1e-5f) << "right on the screen is +x";
  EXPECT_FLOAT_EQ(at().y, 0.5f) << "the height never changes";
  EXPECT_NEAR(at().z, -2.6f, 1e-5f) << "up the screen is -z";
  frame();
  EXPECT_EQ(mover().touch.phase, TouchPhase::stationary);
  EXPECT_NEAR(at().x, 1.4f, 1e-5f) << "held still";
  // The finger goes back 20 pixels on both axes, so x drops by 0.2 to 1.2 and z rises by 0.2 to
  // -2.4.
  phone.touch_move(0, {520.0f, 540.0f});
  frame();
  EXPECT_NEAR(at().x, 1.2f, 1e-5f);
  EXPECT_NEAR(at().z, -2.4f, 1e-5f);
  // The lift lands 80 pixels right of the last position; if it counted as a move, x would reach
  // 2.0.
  phone.touch_up(0, {600.0f, 700.0f});
  frame();
  EXPECT_EQ(mover().touch.phase, TouchPhase::ended);
  EXPECT_NEAR(at().x, 1.2f, 1e-5f) << "the frame the finger is lifted does not move it";
  frame();
  EXPECT_NEAR(at().z, -2.4f, 1e-5f) << "no touch, no move";
}

TEST_F(MoveTest, OneCallMovesItOnceAndOnlyTheFirstFingerCounts) {
  phone.touch_down(0, {100.0f, 100.0f});
  phone.touch_down(1, {300.0f, 300.0f});
  frame();
  phone.touch_move(1, {400.0f, 300.0f});
  sim.step();
  mover().place();
  EXPECT_EQ(at(), Vec3(1.0f, 0.5f, -2.0f)) << "the second finger's drag";
  phone.touch_move(0, {110.0f, 100.0f});
  sim.step();
  mover().place();
  EXPECT_NEAR(at().x, 1.1f, 1e-5f);
  // No step lies between the two calls, so the same 10-pixel movement is applied a second time.
  mover().place();
  EXPECT_NEAR(at().x, 1.2f, 1e-5f) << "each call is one step; the event calls it once a frame";
}
