// Recording a session as a runner script: it plays back to the state the session ended in, the file
// is a whole script after every flush, and numbers read back as the floats they were.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/ar/device.h"
#include "platform/core/failure.h"
#include "platform/files/json_file.h"
#include "platform/runner/dump.h"
#include "platform/runner/recorder.h"
#include "platform/runner/script.h"
#include "platform/sim/sim.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"

using namespace platform;

namespace {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::random_device seed;
    path = std::filesystem::temp_directory_path() / ("rescue-ar-record-" + std::to_string(seed()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// A field, a slider whose value follows the finger to the pixel, and a toggle.
const char* const kScene = R"({ "nodes": [{ "name": "Canvas", "layer": 5,
  "components": [{ "type": "Canvas" }, { "type": "UiRaycaster" }], "children": [
  { "name": "Name", "layer": 5, "components": [
    { "type": "RectTransform", "fields": { "anchoredPosition": [0, 600], "sizeDelta": [800, 150] } },
    { "type": "Image" }, { "type": "InputField" }] },
  { "name": "Volume", "layer": 5, "components": [
    { "type": "RectTransform", "fields": { "anchoredPosition": [0, 0], "sizeDelta": [900, 100] } },
    { "type": "Image" }, { "type": "Slider" }] },
  { "name": "Remember", "layer": 5, "components": [
    { "type": "RectTransform", "fields": { "anchoredPosition": [0, -600], "sizeDelta": [200, 200] } },
    { "type": "Image" }, { "type": "Toggle" }] }] }] })";

Doc state_without_log(App& app) {
  Doc state = state_json(app, {});
  state.erase("log");
  return state;
}

// What the window does: each action given to the App and recorded.
struct Session {
  App& app;
  ScriptRecorder& recorder;

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      recorder.flush();
      app.run_frame();
    }
  }
  void touch(TouchStep::Phase phase, Vec2 at, int finger = 0) {
    if (phase == TouchStep::Phase::down) app.input().finger_down(finger, at);
    if (phase == TouchStep::Phase::move) app.input().finger_move(finger, at);
    if (phase == TouchStep::Phase::up) app.input().finger_up(finger, at);
    recorder.touch(phase, finger, at);
  }
  void type(const std::string& text) {
    app.input().type_text(text);
    recorder.type(text);
  }
  void key(EditKey k) {
    app.input().press_key(k);
    recorder.key(k);
  }
  void pose(const DevicePose& p) {
    app.device().set_pose(p);
    recorder.pose(app.device().pose());
  }
};

const std::string& phone_text(Sim::Phone& phone) { return phone.component<InputField>("Canvas/Name").text(); }

std::uint32_t bits(float v) {
  std::uint32_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

float from_bits(std::uint32_t b) {
  float v = 0;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

}  // namespace

TEST(Recorder, ASessionPlaysBackToTheStateItEndedIn) {
  TempDir dir;
  const auto file = dir.path / "session.json";
  Sim sim;
  Sim::Phone& window = sim.add_phone("window");
  window.open_scene_json(kScene, "form");
  {
    ScriptRecorder recorder(window.app().clock(), file, "a test session");
    Session s{window.app(), recorder};
    const Vec2 name = window.widget_centre("Canvas/Name");
    const Vec2 volume = window.widget_centre("Canvas/Volume");
    const Vec2 remember = window.widget_centre("Canvas/Remember");
    s.frames(3);
    // A click and typing into the field, as quick as a window may see them: all before one frame.
    s.touch(TouchStep::Phase::down, name);
    s.touch(TouchStep::Phase::up, name);
    s.frames(2);
    s.type("An");
    s.key(EditKey::backspace);
    s.type("na");
    s.frames(1);
    s.key(EditKey::enter);
    s.frames(1);
    // Drags whose moves between two frames merge, across another finger's but not across a lift
    // and a press of their own: the slider ends where the move after the second press is.
    s.touch(TouchStep::Phase::down, volume - Vec2(300.0f, 0.0f));
    s.touch(TouchStep::Phase::move, volume - Vec2(200.0f, 0.0f));
    s.touch(TouchStep::Phase::down, volume + Vec2(0.0f, 500.0f), 1);
    s.touch(TouchStep::Phase::move, volume - Vec2(100.0f / 3.0f, 0.0f));
    s.frames(1);
    s.touch(TouchStep::Phase::move, volume + Vec2(10.1f, 0.0f));
    s.touch(TouchStep::Phase::move, volume + Vec2(10.0f, 480.0f), 1);
    s.touch(TouchStep::Phase::up, volume + Vec2(10.1f, 0.0f));
    s.touch(TouchStep::Phase::down, volume + Vec2(100.0f, 0.0f));
    s.touch(TouchStep::Phase::move, volume + Vec2(123.456f, 0.0f));
    s.frames(4);
    s.touch(TouchStep::Phase::up, volume + Vec2(123.456f, 0.0f));
    s.touch(TouchStep::Phase::up, volume + Vec2(10.0f, 480.0f), 1);
    s.touch(TouchStep::Phase::down, remember);
    s.touch(TouchStep::Phase::up, remember);
    s.frames(2);
    // Poses of floats that no short decimal holds, and one at the edge of the pitch.
    s.pose({{0.1f, 1.0f / 3.0f, -2.7182817f}, 33.333332f, -12.345678f});
    // Steps given after a frame without a flush before it keep their frames all the same.
    window.app().run_frame();
    window.app().device().move(0.02f, -0.013f, 0.007f);
    recorder.pose(window.app().device().pose());
    s.pose({{-0.0f, from_bits(0x3f800001), 1e-7f}, -179.99998f, 89.0f});
    window.app().screen().turn_phone(Orientation::landscape_left);
    recorder.turn_phone(Orientation::landscape_left);
    window.app().screen().set_safe_area_insets({.top = 130.5f, .bottom = 70.0f, .left = 0.0f, .right = 3.25f});
    recorder.safe_area(window.app().screen().safe_area_insets());
    s.frames(5);
    recorder.finish();
  }
  App& recorded = window.app();
  EXPECT_EQ(recorded.clock().frame(), 20u);

  Sim::Phone& replay = sim.add_phone("replay");
  replay.open_scene_json(kScene, "form");
  ScriptPlayer player(replay.app(), Script::load(file));
  player.play_to_end();

  const Doc expected = state_without_log(recorded);
  const Doc played = state_without_log(replay.app());
  EXPECT_EQ(played, expected) << "recorded:\n" << expected.dump(1) << "\nplayed:\n" << played.dump(1);
  // The session did what it was driven to, or equal states would prove little.
  EXPECT_EQ(phone_text(window), "Ana");
  EXPECT_TRUE(window.component<Toggle>("Canvas/Remember").is_on());
  const Slider& slider = window.component<Slider>("Canvas/Volume");
  EXPECT_FLOAT_EQ(slider.value(), 0.5f + 123.456f / 900.0f);
  const DevicePose& a = recorded.device().pose();
  const DevicePose& b = replay.app().device().pose();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bits(a.position[i]), bits(b.position[i])) << i;
  EXPECT_EQ(bits(a.yaw), bits(b.yaw));
  EXPECT_EQ(bits(a.pitch), bits(b.pitch));
}

TEST(Recorder, TheFileIsAWholeScriptAfterEveryFlushThatPlaysToItsFrame) {
  TempDir dir;
  const auto file = dir.path / "partial.json";
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  phone.open_scene_json(kScene, "form");
  App& app = phone.app();
  ScriptRecorder recorder(app.clock(), file, "Recorded \"here\"");
  auto frames_played = [&] {
    const Script script = Script::load(file);
    long long frames = 0;
    for (const auto& step : script.steps())
      if (const auto* w = std::get_if<WaitStep>(&step.what)) frames += w->frames;
    return frames;
  };
  EXPECT_EQ(read_json_file(file)["description"], "Recorded \"here\"");
  EXPECT_EQ(frames_played(), 0);
  for (int i = 0; i < 1200; ++i) {
    if (i % 100 == 0) recorder.touch(TouchStep::Phase::down, i / 100, {540.0f, 1170.0f});
    // Each flush rewrites the wait at the end, a digit longer now and then.
    recorder.flush();
    app.run_frame();
    if (i == 8 || i == 9 || i == 99 || i == 1099) {
      recorder.flush();
      EXPECT_EQ(frames_played(), i + 1);
    }
  }
  EXPECT_EQ(Script::load(file).steps().size(), 24u);
  recorder.finish();
  EXPECT_EQ(frames_played(), 1200);
}

TEST(Recorder, NumbersReadBackAsTheFloatsTheyWere) {
  const float cases[] = {0.1f, 1.0f / 3.0f, 540.0f, -0.0f, 1e-7f, 1e-45f, 3.4028235e38f, from_bits(0x3f800001),
                         // Its shortest decimal, 7.038531e-26, reads as a double that rounds to the next float.
                         from_bits(0x15ae43fd)};
  for (float v : cases) {
    const std::string text = exact_number(v);
    const float back = Json::parse(text).get<float>();
    EXPECT_EQ(bits(back), bits(v)) << text;
  }
  EXPECT_EQ(exact_number(0.1f), "0.1");
  EXPECT_EQ(exact_number(540.0f), "540");
}

TEST(Recorder, AFileThatCannotBeWrittenIsRefused) {
  TempDir dir;
  Clock clock;
  try {
    ScriptRecorder recorder(clock, dir.path / "missing" / "r.json", "");
    FAIL() << "no refusal";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("r.json: cannot be written"), std::string::npos) << e.what();
  }
}
