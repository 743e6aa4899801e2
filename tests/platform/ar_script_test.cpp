// The AR session's script steps (waiting for a plane, losing tracking) and its part of the state
// dump.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "headless_run.h"
#include "platform/ar/ar_session.h"
#include "platform/files/json_file.h"
#include "platform/runner/dump.h"
#include "platform/runner/script.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// The build defines the data path as a string macro. kRoom is built from kData, and constants in
// one source file are initialised from top to bottom, so kData must stay above it.
const std::string kData = RESCUE_AR_TEST_DATA;
const std::string kRoom = kData + "/rooms/ar_room.json";
// Looks at the floor away from the boxes.
const std::string kFloorView = R"({"set_pose": {"position": [0, 1.4, 1.5], "yaw": 90, "pitch": -50}})";

// Wraps comma-separated steps, without their brackets, in a whole script document. The name
// "ar.json" is what failure messages begin with.
Script inline_script(const std::string& steps) {
  return Script::parse(parse_json(R"({"steps": [)" + steps + "]}", "ar.json"), "ar.json");
}

// Members are initialised in the order they are declared: sim has to exist before phone is taken
// from it, and phone before app.
struct ArScriptTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone("phone", options());
  App& app = phone.app();
  std::ostringstream report;
  static SimPhoneOptions options() {
    SimPhoneOptions o;
    o.room = kRoom;
    return o;
  }
  void SetUp() override { phone.open_scene_json(R"({"nodes": [{"name": "AR Camera"}]})"); }
  // Each call makes a new player on the same app, so the clock and the found planes carry over
  // between calls while step numbers start again at 0. The report gathers the output of all calls
  // in a test.
  std::vector<std::string> play(const std::string& steps) {
    PlayOptions o;
    o.report = &report;
    ScriptPlayer player(app, inline_script(steps), o);
    player.play_to_end();
    return player.failures();
  }
};

}  // namespace

TEST(ArScriptFile, BadArStepsAreRefusedWithTheirPlace) {
  struct Case {
    const char* step;
    const char* message;
  };
  // Each message is only a part of the expected text, starting with the JSON path. The index is 0
  // because each script holds one step.
  const Case cases[] = {
      {R"({"wait_for_plane": {}})", "at /steps/0/wait_for_plane/timeout: missing"},
      {R"({"wait_for_plane": {"timeout": 0}})", "at /steps/0/wait_for_plane/timeout: a time-out is above 0"},
      {R"({"wait_for_plane": {"timeout": "1"}})", "at /steps/0/wait_for_plane/timeout: expected a number"},
      {R"({"wait_for_plane": {"timeout": 1, "surface": ""}})", "at /steps/0/wait_for_plane/surface: a surface is"},
      {R"({"wait_for_plane": {"timeout": 1, "kind": "tracked"}})", "at /steps/0/wait_for_plane/kind: unknown key"},
      {R"({"lose_tracking": {"frames": 0}})", "at /steps/0/lose_tracking/frames: a number of frames from 1"},
      {R"({"lose_tracking": {"frames": 1.5}})", "at /steps/0/lose_tracking/frames: expected an integer"},
      {R"({"lose_tracking": 3})", "at /steps/0/lose_tracking: expected an object"},
  };
  for (const Case& c : cases) {
    try {
      inline_script(c.step);
      // Parsing alone must throw, as nothing is played here. This failure does not end the test,
      // so the remaining cases are still tried.
      ADD_FAILURE() << "accepted: " << c.step;
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.step << "\n  gave: " << e.what();
    }
  }
}

// The steps are text joined after kFloorView, which is step 0, so the wait is step 1. The streamed
// front() runs only if the check fails, when the list is not empty.
TEST_F(ArScriptTest, AWaitForAPlaneRunsFramesUntilOneIsFound) {
  const auto failures = play(kFloorView + R"(, {"wait_for_plane": {"timeout": 3}})");
  EXPECT_TRUE(failures.empty()) << failures.front();
  ASSERT_EQ(app.ar().planes().size(), 1u);
  // 0.5 s of view is 15 pictures at 30 a second: the first in frame 1, then one every other frame.
  EXPECT_EQ(app.clock().frame(), 28);
  // The clock stays where the first call left it, which shows that a wait checks for a plane
  // before it runs a frame.
  play(R"({"wait_for_plane": {"timeout": 1, "surface": "floor"}})");
  EXPECT_EQ(app.clock().frame(), 28) << "a plane already found ends the wait at once";
}

TEST_F(ArScriptTest, AWaitThatTimesOutFailsTheRunWithWhatItWaitedForAndTheScriptGoesOn) {
  // The floor could be found at frame 28, but the wait names the table. It gives up at frame 30,
  // as 0.5 s is 30 frames at 60 a second, and the two waited frames then bring the clock to 32.
  const auto failures =
      play(kFloorView + R"(, {"wait_for_plane": {"timeout": 0.5, "surface": "Table"}}, {"wait": {"frames": 2}})");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures.front(),
            "ar.json: step 1 (wait_for_plane) failed at frame 30: no plane was found on 'Table' within 0.5 s");
  EXPECT_NE(report.str().find(failures.front()), std::string::npos);
  EXPECT_EQ(app.clock().frame(), 32) << "the steps after it play";
}

TEST_F(ArScriptTest, LosingTrackingForFramesDelaysTheFind) {
  // Without the loss the find comes at frame 28. The time-out of 3 s is 180 frames, so the later
  // find still fits in it.
  const auto failures = play(kFloorView + R"(, {"lose_tracking": {"frames": 30}}, {"wait_for_plane": {"timeout": 3}})");
  EXPECT_TRUE(failures.empty());
  // The pictures of frames 2 to 30 are lost; 15 more are taken in frames 32 to 60.
  EXPECT_EQ(app.clock().frame(), 60);
}

TEST_F(ArScriptTest, TheDumpListsTrackingPlanesAndAnchors) {
  // The extra 0.6 s lets the plane go from estimated to tracked, the kind expected below.
  play(kFloorView + R"(, {"wait_for_plane": {"timeout": 3}}, {"wait": {"seconds": 0.6}})");
  const auto anchor = app.ar().add_anchor({{1.0f, 0.0f, 0.5f}, glm::angleAxis(glm::radians(90.0f), kUp)});
  ASSERT_TRUE(anchor);
  const auto dump = state_json(app, {});
  const auto& ar = dump.at("ar");
  EXPECT_EQ(ar.at("tracking"), "tracking");
  ASSERT_EQ(ar.at("planes").size(), 1u);
  const auto& plane = ar.at("planes")[0];
  // No frame runs between the dump and this lookup, so both describe the same state.
  const ArPlane& found = app.ar().planes().front();
  EXPECT_EQ(plane.at("id"), found.id);
  EXPECT_EQ(plane.at("kind"), "tracked");
  EXPECT_EQ(plane.at("surface"), "floor");
  EXPECT_FLOAT_EQ(plane.at("centre")[0].get<float>(), found.pose.position.x);
  EXPECT_EQ(plane.at("centre")[1], 0);
  EXPECT_FLOAT_EQ(plane.at("extent")[1].get<float>(), found.extent.y);
  ASSERT_EQ(ar.at("anchors").size(), 1u);
  EXPECT_EQ(ar.at("anchors")[0].at("id"), anchor->id);
  EXPECT_EQ(ar.at("anchors")[0].at("position"), Doc::parse("[1, 0, 0.5]"));
  // The dump gives rotation as angles in degrees, with the turn about the up axis second. It has
  // been through a quaternion, so it needs a tolerance that the exact position above does not.
  EXPECT_NEAR(ar.at("anchors")[0].at("rotation")[1].get<float>(), 90.0f, 1e-3f);
  // One frame of the two is played, so the dump is taken while the loss still lasts.
  play(R"({"lose_tracking": {"frames": 2}}, {"wait": {"frames": 1}})");
  EXPECT_EQ(state_json(app, {}).at("ar").at("tracking"), "lost");
}

TEST(ArScriptRunner, ATimedOutWaitExitsThreeWithItsMessage) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("rescue-ar-ar-script-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
  // file before the run reads it.
  std::ofstream(dir / "wait.json") << R"({"steps": [)" << kFloorView
                                   << R"(, {"wait_for_plane": {"timeout": 2, "surface": "Crate"}}]})";
  std::ofstream(dir / "scene.json") << R"({"nodes": [{"name": "AR Camera"}]})";
  // Goes through the program's own arguments rather than a player. 2 s at 60 frames a second gives
  // the 120 in the message, and the failed wait counts as a failed expect.
  const Outcome r = run({"--data-dir", (dir / "data").string(), "--room", kRoom, "--scene-file",
                         (dir / "scene.json").string(), "--script", (dir / "wait.json").string()});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("wait.json: step 1 (wait_for_plane) failed at frame 120: no plane was found on 'Crate' within 2 s"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("1 of 1 expects failed"), std::string::npos) << r.err;
  // The checks above do not stop the test when they fail, so the directory is removed then too.
  std::filesystem::remove_all(dir);
}
