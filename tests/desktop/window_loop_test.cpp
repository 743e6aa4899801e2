// The window's frame loop: a failure in the window's own part of a frame is logged and the window
// goes on; the frames are paced to the display.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/core/failure.h"
#include "platform/desktop/frame_pacer.h"
#include "platform/desktop/window_loop.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// A window that closes after `open_for` frames and fails where it is told to.
struct FakeWindow final : FrameWindow {
  int open_for = 0;
  // Frame numbers, counted from 1, on which that part throws.
  std::set<int> events_fail, picture_fails;
  int frame = 0, shown = 0, paced = 0;
  bool pump() override {
    // The count goes up before the check, so open_for = 2 lets frames 1 and 2 run and closes on
    // the third call. A throw comes after the check and so is not a closing.
    if (++frame > open_for) return false;
    if (events_fail.count(frame)) throw Failure("the keyboard went away");
    return true;
  }
  void present() override {
    // The message changes at frame 5, which lets a test tell a repeated failure from a new one of
    // the same part.
    if (picture_fails.count(frame)) throw Failure(frame < 5 ? "the swap failed" : "the context is lost");
    ++shown;
  }
  void pace() override { ++paced; }
};

std::vector<std::string> failures(Sim::Phone& phone) {
  std::vector<std::string> out;
  // Keeps the order of the log, so a test can compare the sequence as well as the text.
  for (const auto& line : phone.lines())
    if (line.find("failed") != std::string::npos) out.push_back(line);
  return out;
}

}  // namespace

TEST(WindowLoop, AFailingPartIsLoggedOnceWhileItRepeatsAndTheWindowGoesOn) {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  phone.open_scene_json(R"({"nodes": []})");
  FakeWindow window;
  window.open_for = 9;
  window.events_fail = {2, 3, 4, 7};
  window.picture_fails = {3, 4, 5, 6};
  // The limit of -1 sets no number of frames; the window's closing ends the run.
  EXPECT_EQ(run_window_frames(phone.app(), window, -1), 9) << "every frame ran, until the window closed";
  // The app's clock moves on in the frames whose events or picture failed as well.
  EXPECT_EQ(phone.app().clock().frame(), 9u);
  // Nine frames less the four whose picture fails.
  EXPECT_EQ(window.shown, 5);
  EXPECT_EQ(window.paced, 9) << "failed pictures are paced too";
  // Events fail on 2, 3 and 4 and are logged at 2; after the good frames 5 and 6, the failure on 7
  // is logged again. The picture is logged at 3, and at 5 because its message changes, but not at
  // 4 or 6.
  EXPECT_EQ(failures(phone), (std::vector<std::string>{
                                 "window events failed: the keyboard went away",
                                 "window picture failed: the swap failed",
                                 "window picture failed: the context is lost",
                                 "window events failed: the keyboard went away",
                             }))
      << "again after a frame without it; a new failure of a part still failing is logged";
}

TEST(WindowLoop, RunsTheFramesAskedForOrUntilTheWindowCloses) {
  // In turn: the limit ends the run first, the window closes before the limit, and a window that
  // closes at once runs no frame even without a limit.
  for (const auto& [open_for, frames, ran] : {std::tuple{10, 3LL, 3LL}, {2, 5LL, 2LL}, {0, -1LL, 0LL}}) {
    Sim sim;
    Sim::Phone& phone = sim.add_phone();
    FakeWindow window;
    window.open_for = open_for;
    EXPECT_EQ(run_window_frames(phone.app(), window, frames), ran) << open_for << " " << frames;
    EXPECT_EQ(window.shown, ran);
  }
}

TEST(FramePacer, AFrameIsDueAPeriodAfterTheLastWithoutCatchingUpOnLateOnes) {
  using namespace std::chrono;
  const PaceClock::time_point start{seconds(100)};
  const PaceClock::duration period = milliseconds(16);
  EXPECT_EQ(next_frame_due(start, start - milliseconds(5), period), start + period) << "early: sleeps to its time";
  EXPECT_EQ(next_frame_due(start, start, period), start + period);
  // The period counts from the late moment: 40 + 16 = 56. Counted from start, the due time would
  // be 16, already 24 ms in the past.
  EXPECT_EQ(next_frame_due(start, start + milliseconds(40), period), start + milliseconds(56))
      << "late by more than two periods: no burst of frames to catch up";
  // A rate of 0 falls back to 60; a real rate set later replaces it.
  FramePacer pacer(0.0);
  EXPECT_EQ(pacer.rate(), 60.0) << "a display that does not say its rate";
  pacer.set_rate(144.0);
  EXPECT_EQ(pacer.rate(), 144.0);
}
