// The two-finger steps of scripts: refused with their place when malformed, and played as a
// person makes them, both fingers down, moving every frame, lifted at the end.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/files/json_file.h"
#include "platform/runner/script.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// Covers gesture steps from both ends: malformed text goes through inline_script and the error
// message is searched for its place, while good text is played on a simulated phone and the
// touches of each frame are recorded. The playing test drives ScriptPlayer by hand, so the order
// matters: play_due feeds the input, run_frame turns it into touches, frame_ran tells the player
// that a frame has passed. The recorded frames are then compared with positions worked out from
// the gesture's centre, distance and angle.
Script inline_script(const std::string& text) { return Script::parse(parse_json(text, "inline.json"), "inline.json"); }

}  // namespace

TEST(GestureSteps, MalformedGesturesAreRefusedWithThePlace) {
  // Each pair is a script and a part of the message it must give. In the last case the place is
  // step 1, where the clash shows, while the message also names step 0, where finger 1 went down.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"steps": [{"pinch": {"center": [1, 2], "from": 100, "to": 200}}]})", "at /steps/0/pinch/frames: missing"},
      {R"({"steps": [{"pinch": {"center": [1, 2], "from": 0, "to": 200, "frames": 3}}]})",
       "at /steps/0/pinch/from: the fingers are more than 0 pixels apart"},
      {R"({"steps": [{"pinch": {"center": [1, 2], "from": 10, "to": 20, "frames": 0}}]})",
       "at /steps/0/pinch/frames: a gesture lasts 1 to 100000 frames"},
      {R"({"steps": [{"pinch": {"center": [1, 2], "from": 10, "to": 20, "frames": 3, "degrees": 4}}]})",
       "at /steps/0/pinch/degrees: unknown key 'degrees'"},
      {R"({"steps": [{"twist": {"center": [1], "spread": 10, "degrees": 20, "frames": 3}}]})",
       "at /steps/0/twist/center: expected an array of 2 numbers"},
      {R"({"steps": [{"twist": {"center": [1, 2], "spread": -1, "degrees": 20, "frames": 3}}]})",
       "at /steps/0/twist/spread: the fingers are more than 0 pixels apart"},
      {R"({"steps": [{"touch_down": {"finger": 1, "pixels": [1, 2]}},
                     {"twist": {"center": [1, 2], "spread": 10, "degrees": 20, "frames": 3}}]})",
       "at /steps/1/twist: finger 1 is already down (since step 0)"},
  };
  for (const auto& [text, message] : cases) {
    try {
      inline_script(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  // The last refused case with its steps swapped. It parses because the twist ends with both
  // fingers lifted, so finger 1 is free again for the next step.
  const Script after = inline_script(R"({"steps": [
    {"twist": {"center": [1, 2], "spread": 10, "degrees": 20, "frames": 3}}, {"touch_down": {"finger": 1, "pixels": [1, 2]}}]})");
  EXPECT_EQ(after.steps().size(), 2u) << "the gesture lifted its fingers";
}

TEST(GestureSteps, FingersGoDownMoveEveryFrameAndAreLifted) {
  struct Case {
    const char* step;
    // Finger 1's position on the frames of moving 2 and 4 (of 4), finger 0 opposite the centre.
    Vec2 second, last;
  };
  // The pinch widens from 200 to 400 in 4 frames: after 2 the fingers are 300 apart, so finger 1
  // is 150 right of 500, at 650, and it ends at 700. The twist keeps a radius of 100 and is at 45
  // of its 90 degrees after 2 frames.
  const Case cases[] = {
      {R"({"pinch": {"center": [500, 1000], "from": 200, "to": 400, "frames": 4}})", {650, 1000}, {700, 1000}},
      {R"({"twist": {"center": [500, 1000], "spread": 200, "degrees": 90, "frames": 4}})",
       {500 + 100 * std::cos(glm::radians(45.0f)), 1000 + 100 * std::sin(glm::radians(45.0f))}, {500, 1100}},
  };
  for (const auto& c : cases) {
    Sim sim;
    auto& phone = sim.add_phone();
    ScriptPlayer player(phone.app(), inline_script(std::string(R"({"steps": [)") + c.step + "]}"));
    const Input& input = phone.app().input();
    std::vector<std::vector<Touch>> frames;
    // The fingers must be fed before the first frame runs, or frames[0] would hold no touches.
    player.play_due();
    while (!player.finished()) {
      phone.app().run_frame();
      frames.push_back(input.touches());
      player.frame_ran();
      player.play_due();
    }
    // This and the size check below are fatal because the code after them indexes up to frames[5]
    // and touches[1].
    ASSERT_EQ(frames.size(), 6u) << c.step << ": down, four frames of moving, up";
    for (const auto& touches : frames) ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(frames[0][0].phase, TouchPhase::began);
    EXPECT_EQ(frames[0][1].position, Vec2(600, 1000)) << c.step << ": down on the horizontal, finger 1 on the right";
    for (int f = 1; f <= 4; ++f)
      for (const Touch& t : frames[f]) EXPECT_EQ(t.phase, TouchPhase::moved) << c.step << " frame " << f;
    EXPECT_NEAR(glm::distance(frames[2][1].position, c.second), 0.0f, 1e-3f) << c.step;
    EXPECT_NEAR(glm::distance(frames[4][1].position, c.last), 0.0f, 1e-3f) << c.step;
    // Opposite fingers average to the centre, so their positions add up to twice (500, 1000) in
    // both cases, whatever the distance or angle.
    EXPECT_NEAR(glm::distance(frames[4][0].position + frames[4][1].position, Vec2(1000, 2000)), 0.0f, 1e-3f)
        << c.step << ": finger 0 opposite";
    EXPECT_EQ(frames[5][0].phase, TouchPhase::ended);
    EXPECT_EQ(frames[5][1].phase, TouchPhase::ended);
    EXPECT_EQ(frames[5][1].position, frames[4][1].position) << "lifted where the last move left it";
  }
}
