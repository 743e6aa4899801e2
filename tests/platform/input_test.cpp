// Touch input: phases and deltas per frame, the primary pointer, quick taps, several fingers.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/failure.h"
#include "platform/services/input.h"

using namespace platform;

TEST(Input, PhasesOverAPressDragRelease) {
  Input in;
  struct Frame {
    std::function<void()> feed;
    TouchPhase phase;
    Vec2 position, delta;
    bool down, held, up;
  };
  const std::vector<Frame> frames = {
      {[&] { in.finger_down(0, {10, 20}); }, TouchPhase::began, {10, 20}, {0, 0}, true, true, false},
      {[&] { in.finger_move(0, {15, 20}); in.finger_move(0, {18, 26}); }, TouchPhase::moved, {18, 26}, {8, 6},
       false, true, false},
      {[] {}, TouchPhase::stationary, {18, 26}, {0, 0}, false, true, false},
      {[&] { in.finger_up(0, {19, 27}); }, TouchPhase::ended, {19, 27}, {1, 1}, false, false, true},
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    frames[i].feed();
    in.begin_frame();
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).phase, frames[i].phase) << phase_name(in.touch(0).phase);
    EXPECT_EQ(in.touch(0).position, frames[i].position);
    EXPECT_EQ(in.touch(0).delta, frames[i].delta);
    EXPECT_EQ(in.pointer_down(), frames[i].down);
    EXPECT_EQ(in.pointer_held(), frames[i].held);
    EXPECT_EQ(in.pointer_up(), frames[i].up);
    EXPECT_EQ(in.pointer_position(), frames[i].position);
  }
  in.begin_frame();
  EXPECT_EQ(in.touch_count(), 0);
  EXPECT_FALSE(in.pointer_held());
  EXPECT_EQ(in.pointer_position(), (Vec2{19, 27})) << "the pointer stays where it was lifted";
  EXPECT_THROW(in.touch(0), IndexOutOfRange);
}

TEST(Input, AQuickTapBetweenTwoFramesIsSeenDownThenUp) {
  Input in;
  in.finger_down(0, {5, 5});
  in.finger_up(0, {5, 5});
  in.finger_down(0, {7, 7});
  in.begin_frame();
  EXPECT_TRUE(in.pointer_down());
  in.begin_frame();
  EXPECT_TRUE(in.pointer_up());
  in.begin_frame();
  EXPECT_TRUE(in.pointer_down());
  EXPECT_EQ(in.pointer_position(), (Vec2{7, 7}));
}

TEST(Input, SeveralFingersInOrderAndOnlyFingerZeroIsThePointer) {
  Input in;
  in.finger_down(1, {100, 100});
  in.begin_frame();
  EXPECT_EQ(in.touch_count(), 1);
  EXPECT_FALSE(in.pointer_held());
  in.finger_down(0, {50, 50});
  in.finger_move(1, {110, 100});
  in.begin_frame();
  ASSERT_EQ(in.touch_count(), 2);
  EXPECT_EQ(in.touch(0).finger, 0);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::began);
  EXPECT_EQ(in.touch(1).phase, TouchPhase::moved);
  EXPECT_EQ(in.touch(1).delta, (Vec2{10, 0}));
  in.finger_cancel(1);
  in.begin_frame();
  EXPECT_EQ(in.touch(1).phase, TouchPhase::cancelled);
  in.begin_frame();
  EXPECT_EQ(in.touch_count(), 1);
}

TEST(Input, MovesWithoutADownAreIgnored) {
  Input in;
  in.finger_move(0, {1, 1});
  in.finger_up(0, {1, 1});
  in.begin_frame();
  EXPECT_EQ(in.touch_count(), 0);
}
