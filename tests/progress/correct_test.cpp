// The timed answer feedback: the four texts fixed at the press, the panel hidden five seconds
// after each press, presses that overlap.

#include "progress/correct.h"

#include "../shell/shell_fixture.h"

using namespace platform;

namespace {

// Gives two sibling nodes as one comma-joined piece without outer brackets, so it can be spliced
// straight into a node list: answer(2, false) yields the toggle Answer2, switched off, and the
// text Text2. The text starts as "authored", which is neither verdict, so a text the press failed
// to write shows up in the comparison.
std::string answer(int i, bool on) {
  return "{\"name\": \"Answer" + std::to_string(i) + R"(", "components": [{"type": "Toggle", "fields": {"isOn": )" +
         (on ? "true" : "false") + "}}]}, {\"name\": \"Text" + std::to_string(i) +
         R"(", "components": [{"type": "Text", "fields": {"text": "authored"}}]})";
}

const std::string kScene = R"({"name": "Feedback", "active": false}, )" + answer(1, true) + ", " + answer(2, false) + ", " +
                           answer(3, true) + ", " + answer(4, false) + R"(,
  {"name": "Check", "components": [{"type": "correct", "fields": {"correctui": "Feedback",
    "toggler": "Answer1", "toggler2": "Answer2", "toggler3": "Answer3", "toggler4": "Answer4",
    "lable": "Text1", "lable2": "Text2", "lable3": "Text3", "lable4": "Text4"}}]})";

}  // namespace

struct Feedback : ShellTest {
  std::vector<std::string> texts() { return {text("Text1"), text("Text2"), text("Text3"), text("Text4")}; }
};

TEST_F(Feedback, FourAnswersShowForFiveSeconds) {
  open(kScene);
  get<correct>("Check").correctly();
  EXPECT_TRUE(active("Feedback"));
  EXPECT_EQ(texts(), (std::vector<std::string>{" Correct", " Wrong", " Correct", " Wrong"}));
  // Flipped after the press, so a text that followed its toggle live would turn to " Correct"
  // here.
  get<Toggle>("Answer2").set_is_on(true);
  // The panel must still be up at 4.9 seconds and gone one step later, which pins the hide from
  // both sides.
  sim.step_seconds(4.9);
  EXPECT_TRUE(active("Feedback"));
  EXPECT_EQ(text("Text2"), " Wrong") << "fixed at the press";
  sim.step();
  EXPECT_FALSE(active("Feedback"));
}

TEST_F(Feedback, ASecondPressThreeSecondsLaterRefreshesAtOnceAndTheFirstStillHidesAtFive) {
  open(kScene);
  correct& check = get<correct>("Check");
  check.correctly();
  sim.step_seconds(3.0);
  get<Toggle>("Answer4").set_is_on(true);
  check.correctly();
  EXPECT_EQ(texts(), (std::vector<std::string>{" Correct", " Wrong", " Correct", " Correct"}));
  // 3.0 + 2.0 reaches five seconds from the first press. The second press's own hide falls due at
  // eight, inside the next wait, and has to cope with a panel that is already inactive.
  sim.step_seconds(2.0);
  EXPECT_FALSE(active("Feedback")) << "the first sequence, two seconds after the second press";
  sim.step_seconds(3.0);
  EXPECT_FALSE(active("Feedback"));
  EXPECT_EQ(failures(), 0);
}
