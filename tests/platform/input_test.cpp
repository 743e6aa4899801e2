// Touch input: phases and deltas per frame, the primary pointer, quick taps, several fingers.
// Typing and keys: their order within a frame, and Return and Escape ending the edit of the field
// the UI system has focused.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/failure.h"
#include "platform/services/input.h"
#include "platform/sim/sim.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_system.h"

using namespace platform;

namespace platform {
// Test names and messages show the key by name.
static void PrintTo(EditKey key, std::ostream* out) { *out << key_name(key); }
}  // namespace platform

// Each row feeds its events and then begins one frame, and begin_frame folds those events into a
// single touch. The delta runs from the last frame's position to this one's: the two moves of the
// second row end at {18, 26}, so the delta is {18, 26} - {10, 20} = {8, 6}, whatever the point
// between. A touch with no events turns stationary with a zero delta.
TEST(Input, PhasesOverAPressDragRelease) {
  Input in;
  struct Frame {
    std::function<void()> feed;
    TouchPhase phase;
    Vec2 position, delta;
    // Expected answers of the pointer_ calls. A press counts as held in its own frame, a lift does
    // not, and a lift that also shifts the finger, here by {1, 1}, is reported as up but not as
    // moved.
    bool down, held, moved, up;
  };
  const std::vector<Frame> frames = {
      {[&] { in.finger_down(0, {10, 20}); }, TouchPhase::began, {10, 20}, {0, 0}, true, true, false, false},
      {[&] { in.finger_move(0, {15, 20}); in.finger_move(0, {18, 26}); }, TouchPhase::moved, {18, 26}, {8, 6},
       false, true, true, false},
      {[] {}, TouchPhase::stationary, {18, 26}, {0, 0}, false, true, false, false},
      {[&] { in.finger_up(0, {19, 27}); }, TouchPhase::ended, {19, 27}, {1, 1}, false, false, false, true},
  };
  // The rows share one Input and each goes on from the touch the row before left behind, so their
  // order matters and none can run alone.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    frames[i].feed();
    in.begin_frame();
    // Fatal on purpose: touch(0) throws when there is no touch, which would hide the real cause.
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).phase, frames[i].phase) << phase_name(in.touch(0).phase);
    EXPECT_EQ(in.touch(0).position, frames[i].position);
    EXPECT_EQ(in.touch(0).delta, frames[i].delta);
    EXPECT_EQ(in.pointer_down(), frames[i].down);
    EXPECT_EQ(in.pointer_held(), frames[i].held);
    EXPECT_EQ(in.pointer_moved(), frames[i].moved);
    EXPECT_EQ(in.pointer_up(), frames[i].up);
    EXPECT_EQ(in.pointer_position(), frames[i].position);
  }
  // An ended touch is listed for one frame only; this frame without events drops it.
  in.begin_frame();
  EXPECT_EQ(in.touch_count(), 0);
  EXPECT_FALSE(in.pointer_held());
  EXPECT_EQ(in.pointer_position(), (Vec2{19, 27})) << "the pointer stays where it was lifted";
  EXPECT_THROW(in.touch(0), IndexOutOfRange);
}

// All three events belong to finger 0 and wait for the same frame. Each begin_frame lets through
// one change of down or up and holds the rest back, so the tap takes two frames and the second
// press arrives in the third, at its own position {7, 7}.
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

// Touches are listed by finger number, not by arrival: finger 1 is first at index 0, then moves to
// index 1 when finger 0 joins. While finger 1 is down alone there is a touch, but the pointer is
// not held.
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
  // A cancelled touch, like an ended one, stays in the list for the frame that reports it and is
  // gone in the next.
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

// Five calls make four edits: "ab" and "c" join into "abc", then come enter, "d" and backspace.
// Both keys are edits of their own, but only enter ends the edit of a field. The list holds one
// frame's typing, so the next frame starts empty.
TEST(Input, TypingAndKeysArriveInOrderWithTheNextFrame) {
  Input in;
  in.type_text("ab");
  in.type_text("c");
  in.press_key(EditKey::enter);
  in.type_text("d");
  in.press_backspace();
  EXPECT_TRUE(in.text_edits().empty()) << "not before the frame";
  in.begin_frame();
  ASSERT_EQ(in.text_edits().size(), 4u);
  EXPECT_EQ(in.text_edits()[0].text, "abc") << "text typed in a row is one edit";
  EXPECT_TRUE(in.text_edits()[1].ends_edit());
  EXPECT_EQ(in.text_edits()[2].text, "d") << "text after a key is not merged into the text before it";
  EXPECT_EQ(in.text_edits()[3].key, EditKey::backspace);
  EXPECT_FALSE(in.text_edits()[3].ends_edit());
  in.begin_frame();
  EXPECT_TRUE(in.text_edits().empty());
}

TEST(Input, ThePointersDownOrUpKeepsItsPlaceAmongTheFramesTyping) {
  Input in;
  in.type_text("ab");
  in.finger_down(1, {5, 5});
  in.type_text("c");  // another finger's press is a place of its own too
  in.finger_down(0, {1, 1});
  in.type_text("d");
  in.press_key(EditKey::enter);
  // The press already takes this frame, so the lift is held back for the next one. The typing
  // after it is not held back with it: "e" is the fifth edit of this frame.
  in.finger_up(0, {1, 1});
  in.type_text("e");
  in.begin_frame();
  ASSERT_EQ(in.text_edits().size(), 5u);
  EXPECT_EQ(in.text_edits()[0].text, "ab");
  EXPECT_EQ(in.text_edits()[1].text, "c") << "text on either side of a press is not merged";
  EXPECT_TRUE(in.pointer_down());
  EXPECT_EQ(in.edits_before_pointer(), 2u) << "the pointer went down after \"ab\" and \"c\"";
  in.begin_frame();
  EXPECT_TRUE(in.pointer_up()) << "the lift waits for the next frame";
  EXPECT_TRUE(in.text_edits().empty());
  EXPECT_EQ(in.edits_before_pointer(), 0u) << "a lift held back comes before this frame's typing";
  in.type_text("f");
  in.finger_move(0, {2, 2});
  in.type_text("g");
  in.begin_frame();
  ASSERT_EQ(in.text_edits().size(), 1u) << "a move is no press: the text stays one edit";
  EXPECT_EQ(in.text_edits()[0].text, "fg");
  EXPECT_EQ(in.edits_before_pointer(), 1u) << "without a down or up, all of the frame's typing comes first";
}

// Every test starts with the Name field focused by a tap and with an empty log, so said() returns
// just what the test itself caused.
class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phone.open_scene_file(std::string(RESCUE_AR_TEST_DATA) + "/scenes/form.json");
    sim.step();
    sim.tap_widget(phone, "Canvas/Panel/Name");
    // A fatal failure in SetUp keeps the test body from running, so no test types into a field
    // that never got the focus.
    ASSERT_EQ(phone.app().ui().focused(), &field());
    phone.log().clear();
  }
  InputField& field() { return phone.component<InputField>("Canvas/Panel/Name"); }
  // Keeps the lines that begin with "Say ", in log order. Tests compare the whole list, so a
  // report that is missing, doubled or out of order fails them.
  std::vector<std::string> said() const {
    std::vector<std::string> out;
    for (const auto& line : phone.lines())
      if (line.rfind("Say ", 0) == 0) out.push_back(line);
    return out;
  }

  // The phone belongs to the sim, so sim has to be declared first.
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
};

class EndKeyTest : public FocusTest, public ::testing::WithParamInterface<EditKey> {};

TEST_P(EndKeyTest, EndsTheEditAndWhatFollowsItGoesNowhere) {
  Input& input = phone.app().input();
  input.type_text("Ann");
  input.press_key(GetParam());
  // This "x" shares its frame with the key before it. Edits are applied in order, so the field has
  // lost the focus by the time "x" comes up.
  input.type_text("x");
  sim.step();
  EXPECT_EQ(field().text(), "Ann");
  EXPECT_EQ(phone.app().ui().focused(), nullptr) << "the UI system lets go of the field";
  EXPECT_FALSE(field().focused()) << "and the field, which asks it, says so";
  input.type_text("y");
  input.press_key(GetParam());
  sim.step();
  EXPECT_EQ(field().text(), "Ann");
  EXPECT_EQ(said(), (std::vector<std::string>{"Say Ann", "Say end edit"})) << "the edit ends once";
}

// GoogleTest accepts only letters, digits and underscores in test names, so key_name has to give
// such a name for any key added here.
INSTANTIATE_TEST_SUITE_P(ReturnAndEscape, EndKeyTest, ::testing::Values(EditKey::enter, EditKey::escape),
                         [](const auto& info) { return std::string(key_name(info.param)); });

TEST_F(FocusTest, TheFieldTakesTheFocusAgainAndFocusFromCodeIsTheSameFocus) {
  Input& input = phone.app().input();
  input.press_key(EditKey::enter);
  sim.step();
  sim.tap_widget(phone, "Canvas/Panel/Name");
  input.type_text("Bo");
  sim.step();
  EXPECT_EQ(field().text(), "Bo");
  field().end_edit();
  EXPECT_EQ(phone.app().ui().focused(), nullptr);
  field().focus();
  EXPECT_EQ(phone.app().ui().focused(), &field());
  // Backspace goes through the Input queue and not through the field, so "B" shows that focus()
  // from code also steers the typing. In the log, "Say end edit" comes once for enter and once for
  // end_edit(); taking the focus reports nothing.
  input.press_backspace();
  sim.step();
  EXPECT_EQ(field().text(), "B");
  EXPECT_EQ(said(), (std::vector<std::string>{"Say end edit", "Say Bo", "Say end edit", "Say B"}));
}

// What was typed before a press elsewhere in the same frame is in the field when the press ends
// its edit; what was typed after it goes nowhere.
TEST_F(FocusTest, TypingThenAPressElsewhereInOneFrameKeepsTheTyping) {
  Input& input = phone.app().input();
  input.type_text("Ann");
  // The press splits the typing into "Ann" before it and "x" after it, which lets the UI system
  // apply the first before the focus moves away.
  phone.touch_down(0, phone.widget_centre("Canvas/Panel/Submit"));
  input.type_text("x");
  sim.step();
  EXPECT_EQ(field().text(), "Ann");
  EXPECT_EQ(phone.app().ui().focused(), nullptr);
  // The edit ended with the press; the lift completes the tap on Submit.
  phone.touch_up(0, phone.widget_centre("Canvas/Panel/Submit"));
  sim.step();
  EXPECT_EQ(said(), (std::vector<std::string>{"Say Ann", "Say end edit"})) << "typed, then the edit ends";
  EXPECT_TRUE(phone.logged("Hit"));
}

// A lift that focuses the field takes the typing that follows it in its frame.
TEST_F(FocusTest, TypingAfterTheLiftThatFocusesTheFieldReachesIt) {
  Input& input = phone.app().input();
  // Ends the edit that SetUp began, so that no field has the focus when "lost" is typed.
  input.press_key(EditKey::enter);
  sim.step();
  const Vec2 at = phone.widget_centre("Canvas/Panel/Name");
  phone.touch_down(0, at);
  // The press needs a frame of its own. In one frame with the lift, the lift would be held back,
  // and both texts would arrive before it with no field to take them.
  sim.step();
  input.type_text("lost");
  phone.touch_up(0, at);
  input.type_text("Bo");
  sim.step();
  EXPECT_EQ(phone.app().ui().focused(), &field());
  EXPECT_EQ(field().text(), "Bo") << "what came before the lift had no field to go to";
}
