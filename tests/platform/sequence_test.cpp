// Timed sequences: waits in game time, frames and end of frame; ownership by the behaviour.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/core/behaviour.h"
#include "platform/files/registration.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// Records when its sequences reached each step.
class Timer : public Behaviour {
 public:
  // The frame and the game time are both kept, so a test can check the exact frame of a step and
  // the clock reading it saw there.
  struct Mark {
    std::string what;
    std::uint64_t frame;
    double time;
  };
  std::vector<Mark> marks;
  Handle<Node> to_hide;

  // Reads the clock at the moment of the call, so a mark made after a co_await carries the frame
  // and time of the resume, not of the start.
  void mark(std::string what) { marks.push_back({std::move(what), app().clock().frame(), app().clock().time()}); }

  // The name is taken by value because the coroutine uses it again after the wait; a reference to
  // the caller's temporary string would dangle by then.
  Sequence wait_then_mark(double seconds, std::string what) {
    mark("start " + what);
    co_await wait_seconds(seconds);
    mark(what);
  }
  Sequence frames() {
    co_await next_frame();
    mark("frame 1");
    co_await next_frame();
    mark("frame 2");
  }
  Sequence frame_end() {
    co_await end_of_frame();
    mark("end of frame");
  }
  // Deactivating the node from inside a step does not cut that step short: it runs on to its next
  // co_await, and the sequence is not resumed from there.
  Sequence hide_own_node_then_go_on() {
    co_await wait_seconds(1.0);
    node().set_active(false);
    mark("after hiding");
    co_await next_frame();
    mark("never");
  }
  // The throw comes after a wait, so it happens in a resume during a simulated frame and not
  // inside the start_sequence call of the test.
  Sequence fail_after(double seconds) {
    co_await wait_seconds(seconds);
    throw Failure("the step failed");
  }
  // Writes to the log, which outlives the behaviour.
  Sequence log_every_frame() {
    // Has no exit of its own. It logs once at the start and once per frame, so the number of ticks
    // tells in how many frames it was run.
    while (true) {
      app().log().info("tick");
      co_await next_frame();
    }
  }
  Sequence wait_then_log(double seconds) {
    co_await wait_seconds(seconds);
    app().log().info("waited");
  }
  void Later() { mark("called later"); }

  // Gives the first mark with that name, or null. The pointer goes into the vector, so a later
  // mark may invalidate it; look it up again after stepping.
  const Mark* find(const std::string& what) const {
    for (const auto& m : marks)
      if (m.what == what) return &m;
    return nullptr;
  }
};

// The registered name shows up in failure messages, and the handler entry is what lets call_later
// find the method by its string.
const Registration<Timer> timer_type("SequenceTestTimer", [](auto& t) { t.handler("Later", &Timer::Later); });

// Members are initialised in the order they are declared and each needs the one before it, so keep
// this order. SetUp runs one frame before each test body.
struct SequenceTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  Node& node = phone.add_node("Clock");
  Timer& timer = node.add_component<Timer>();
  void SetUp() override { sim.step(); }
};

}  // namespace

// The first frame at or past start + wait, for several frame steps.
class WaitResumes : public ::testing::TestWithParam<double> {};

// When the loop ends, previous holds the time one frame before the resume, so the two checks
// enclose the target. With a step of 0.7 the wait starts at 0.7 and is due at 3.7: the frame at
// 3.5 is too early and the one at 4.2 resumes. The 10 second limit ends the loop if the wait never
// does.
TEST_P(WaitResumes, OnTheFirstFrameAtOrPastTheWait) {
  Sim sim(GetParam());
  auto& phone = sim.add_phone();
  auto& timer = phone.add_node("Clock").add_component<Timer>();
  sim.step();
  timer.start_sequence("wait", timer.wait_then_mark(3.0, "done"));
  const double start = phone.app().clock().time();
  double previous = start;
  while (!timer.find("done") && sim.time() < 10.0) {
    previous = phone.app().clock().time();
    sim.step();
  }
  const auto* done = timer.find("done");
  ASSERT_NE(done, nullptr);
  EXPECT_GE(done->time, start + 3.0);
  EXPECT_LT(previous, start + 3.0) << "it did not resume on an earlier frame";
}

// GoogleTest allows only letters, digits and underscores in these names, so the dot is replaced:
// 0.25 becomes step_0_25. The names must also differ from each other.
INSTANTIATE_TEST_SUITE_P(Steps, WaitResumes, ::testing::Values(1.0 / 60.0, 0.0166, 0.1, 0.25, 0.7),
                         [](const auto& info) {
                           std::ostringstream name;
                           name << "step_" << info.param;
                           std::string s = name.str();
                           std::replace(s.begin(), s.end(), '.', '_');
                           return s;
                         });

// Waits of whole seconds at 60 frames a second resume on the frame that lands on them, wherever
// they start: a game time summed step by step falls short and resumes a frame late.
TEST(GameTime, WaitsOfWholeSecondsResumeOnTheFrameThatLandsOnThem) {
  struct Case {
    int start_frame;
    double seconds;
    std::uint64_t resumes;
  };
  // The expected frame is the start frame plus 60 times the seconds: 37 + 3 * 60 = 217.
  const Case cases[] = {{0, 2.0, 120}, {0, 3.0, 180}, {0, 5.0, 300}, {7, 2.0, 127}, {37, 3.0, 217}, {299, 5.0, 599}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + " s from frame " + std::to_string(c.start_frame));
    Sim sim;
    auto& phone = sim.add_phone();
    auto& timer = phone.add_node("Clock").add_component<Timer>();
    sim.step(c.start_frame);
    // The loop below gives up five frames past the expected one, so a late resume shows up as a
    // wrong frame number and a lost one does not hang the test.
    timer.start_sequence("wait", timer.wait_then_mark(c.seconds, "done"));
    while (!timer.find("done") && phone.app().clock().frame() < c.resumes + 5) sim.step();
    ASSERT_NE(timer.find("done"), nullptr);
    EXPECT_EQ(timer.find("done")->frame, c.resumes);
  }
}

TEST(GameTime, IsFramesTimesStepTimesScaleSinceTheLastChangeOfScale) {
  Sim sim;
  auto& phone = sim.add_phone();
  Clock& clock = phone.app().clock();
  auto& timer = phone.add_node("Clock").add_component<Timer>();
  timer.start_sequence("wait", timer.wait_then_mark(2.0, "done"));
  sim.step(60);
  // Exact equality is meant here: the time is a product of the frame count, not a sum that gathers
  // rounding errors.
  EXPECT_EQ(clock.time(), 1.0);
  // Half speed: the second that is left takes 120 frames.
  clock.set_time_scale(0.5f);
  sim.step(60);
  EXPECT_EQ(clock.time(), 1.5);
  // Setting the scale it has changes nothing, however often.
  for (int i = 0; i < 30; ++i) {
    clock.set_time_scale(0.5f);
    sim.step();
  }
  EXPECT_EQ(timer.find("done"), nullptr);
  // With the 30 steps of the loop this makes 59 of the last 60 frames at half speed, one short of
  // the two seconds.
  sim.step(29);
  EXPECT_EQ(timer.find("done"), nullptr);
  sim.step();
  ASSERT_NE(timer.find("done"), nullptr);
  EXPECT_EQ(timer.find("done")->frame, 180u);
  EXPECT_EQ(timer.find("done")->time, 2.0);
  // The run time does not stretch: frames times step.
  EXPECT_EQ(clock.unscaled_time(), 3.0);
  EXPECT_EQ(clock.delta_time(), clock.fixed_step() * 0.5);
}

// 90 frames give 1.5 s, 1000 frames at scale zero add nothing, and 90 more give the other 1.5 s,
// hence frame 1180. Frames are counted while time stands still.
TEST(GameTime, ScaleZeroHoldsWaitsUntilTimeRunsAgain) {
  Sim sim;
  auto& phone = sim.add_phone();
  Clock& clock = phone.app().clock();
  auto& timer = phone.add_node("Clock").add_component<Timer>();
  timer.start_sequence("wait", timer.wait_then_mark(3.0, "done"));
  sim.step(90);
  clock.set_time_scale(0.0f);
  sim.step(1000);
  EXPECT_EQ(timer.find("done"), nullptr);
  EXPECT_EQ(clock.time(), 1.5);
  EXPECT_EQ(clock.delta_time(), 0.0);
  clock.set_time_scale(1.0f);
  sim.step(89);
  EXPECT_EQ(timer.find("done"), nullptr);
  sim.step();
  ASSERT_NE(timer.find("done"), nullptr);
  EXPECT_EQ(timer.find("done")->frame, 1180u);
  EXPECT_EQ(timer.find("done")->time, 3.0);
}

TEST(GameTime, TheOneRuleAllowsARoundingAndNotAStep) {
  // Three steps of 0.3 s are 0.8999999999999999 in doubles.
  EXPECT_TRUE(Clock::reached(3 * 0.3, 0.9));
  EXPECT_TRUE(Clock::reached(0.0, 0.0));
  // A microsecond short is already too much at this size, while the rounding error above, near
  // 1e-16, is let through.
  EXPECT_FALSE(Clock::reached(0.9 - 1e-6, 0.9));
  EXPECT_FALSE(Clock::reached(86400.0 - 1.0 / 600.0, 86400.0)) << "a tenth of a step short, a day on";
  // Near zero even a nanosecond is not forgiven, so a fixed slack of that size would fail here.
  EXPECT_FALSE(Clock::reached(-1e-9, 0.0));
}

// No frame is stepped between the start and the check: the body has run up to its first co_await
// by the time start_sequence returns.
TEST_F(SequenceTest, FirstStepRunsAtOnce) {
  timer.start_sequence("wait", timer.wait_then_mark(1.0, "done"));
  ASSERT_NE(timer.find("start done"), nullptr);
  EXPECT_EQ(timer.find("start done")->frame, phone.app().clock().frame());
}

// step_seconds counts unscaled time. At half speed 1.9 s are 0.95 s of game time, just short of
// the wait, and 0.2 s more bring it to 1.05 s.
TEST_F(SequenceTest, TimeScaleZeroHoldsAWaitAndTimeScaleStretchesIt) {
  timer.start_sequence("wait", timer.wait_then_mark(1.0, "done"));
  phone.app().clock().set_time_scale(0.0f);
  sim.step_seconds(5.0);
  EXPECT_EQ(timer.find("done"), nullptr);
  phone.app().clock().set_time_scale(0.5f);
  sim.step_seconds(1.9);
  EXPECT_EQ(timer.find("done"), nullptr);
  sim.step_seconds(0.2);
  EXPECT_NE(timer.find("done"), nullptr);
}

// After 1.1 s the first wait is over, but the second has had only 0.6 s of its own; it needs the
// last 0.5 s as well.
TEST_F(SequenceTest, SeveralRunAtOnceEachOnItsOwnTime) {
  timer.start_sequence("first", timer.wait_then_mark(1.0, "one"));
  sim.step_seconds(0.5);
  timer.start_sequence("second", timer.wait_then_mark(1.0, "two"));
  sim.step_seconds(0.6);
  EXPECT_NE(timer.find("one"), nullptr);
  EXPECT_EQ(timer.find("two"), nullptr);
  sim.step_seconds(0.5);
  EXPECT_NE(timer.find("two"), nullptr);
}

// Both sequences start between two frames, so the next step serves the frame wait and the end of
// frame alike, and both marks carry the same frame number.
TEST_F(SequenceTest, OneFrameAndEndOfFrame) {
  const auto started = phone.app().clock().frame();
  timer.start_sequence("frames", timer.frames());
  timer.start_sequence("end", timer.frame_end());
  sim.step();
  ASSERT_NE(timer.find("frame 1"), nullptr);
  EXPECT_EQ(timer.find("frame 1")->frame, started + 1);
  ASSERT_NE(timer.find("end of frame"), nullptr);
  EXPECT_EQ(timer.find("end of frame")->frame, started + 1);
  sim.step();
  ASSERT_NE(timer.find("frame 2"), nullptr);
  EXPECT_EQ(timer.find("frame 2")->frame, started + 2);
}

// The timer is gone after the step, so its marks can no longer be read and these sequences write
// to the log. The first tick comes from the start itself, the second from the frame at whose end
// the node goes.
TEST_F(SequenceTest, EndsWithItsBehaviourWhenTheNodeIsDestroyed) {
  timer.start_sequence("ticks", timer.log_every_frame());
  timer.start_sequence("wait", timer.wait_then_log(1.0));
  phone.app().destroy(node);
  EXPECT_EQ(phone.app().scheduler().running_count(), 2) << "a destroy is a request for the end of the frame";
  sim.step();
  EXPECT_EQ(phone.log().count("tick"), 2) << "the sequence ran in the frame of the destroy";
  EXPECT_EQ(phone.app().scheduler().running_count(), 0);
  sim.step_seconds(2.0);
  EXPECT_EQ(phone.log().count("tick"), 2) << "and in no frame after it";
  EXPECT_FALSE(phone.logged("waited")) << "the wait it was in never ends";
  EXPECT_FALSE(phone.logged(LogLevel::error, ""));
}

// The node is active again for a full second, so a wait that had merely been paused would also
// have ended by then.
TEST_F(SequenceTest, EndsWhenItsNodeIsDeactivatedAndDoesNotComeBack) {
  timer.start_sequence("wait", timer.wait_then_mark(1.0, "done"));
  node.set_active(false);
  sim.step_seconds(0.5);
  node.set_active(true);
  sim.step_seconds(1.0);
  EXPECT_EQ(timer.find("done"), nullptr);
  EXPECT_EQ(phone.app().scheduler().running_count(), 0);
}

TEST_F(SequenceTest, AStepThatDeactivatesItsOwnNodeFinishes) {
  timer.start_sequence("hide", timer.hide_own_node_then_go_on());
  sim.step_seconds(1.1);
  EXPECT_NE(timer.find("after hiding"), nullptr);
  // Active again for three frames, which would be enough for the pending next_frame if the
  // sequence were still there.
  node.set_active(true);
  sim.step(3);
  EXPECT_EQ(timer.find("never"), nullptr);
}

TEST_F(SequenceTest, CannotStartOnAnInactiveNode) {
  node.set_active(false);
  EXPECT_THROW(timer.start_sequence("wait", timer.wait_then_mark(1.0, "done")), Failure);
}

// The exception does not leave step_seconds. It becomes a log line made of the type's registered
// name, the sequence name and the node name, and the sequence is removed.
TEST_F(SequenceTest, AFailingStepIsLoggedWithTheSequenceName) {
  timer.start_sequence("fragile", timer.fail_after(0.1));
  sim.step_seconds(0.2);
  EXPECT_TRUE(phone.logged(LogLevel::error,
                           "SequenceTestTimer.sequence fragile failed on 'Clock': the step failed"));
  EXPECT_EQ(phone.app().scheduler().running_count(), 0);
}

TEST_F(SequenceTest, DelayedCallByName) {
  timer.call_later("Later", 1.0);
  sim.step_seconds(0.9);
  EXPECT_EQ(timer.find("called later"), nullptr);
  sim.step_seconds(0.2);
  EXPECT_NE(timer.find("called later"), nullptr);
  // An unknown name is refused at the call, not a second later when it would be due.
  EXPECT_THROW(timer.call_later("NoSuchMethod", 1.0), Failure);
}
