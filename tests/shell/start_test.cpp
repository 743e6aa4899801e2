// The trainer from its command line: it opens the intro, which leads to the main menu; its first
// picture shows the room under the UI; and the tutorial's progress survives a restart of the
// process through the store file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/files/image_file.h"
#include "platform/runner/headless.h"
#include "platform/sim/temp_folder.h"

using namespace platform;

namespace {

struct Pixel {
  int r, g, b;
};

// Rows are counted from the bottom here but stored from the top, four bytes a pixel with blue
// first. In a 1080x2340 picture, x 540 and y 1170 give row 1169, so the pixel starts at byte (1169
// * 1080 + 540) * 4 = 5052240. The position must lie inside the picture, as nothing checks it.
Pixel at(const Texture& p, int x, int y_from_bottom) {
  const std::size_t i = (static_cast<std::size_t>(p.height - 1 - y_from_bottom) * p.width + x) * 4;
  return {p.bgra[i + 2], p.bgra[i + 1], p.bgra[i]};
}

// Only the binary's path is quoted here. The arguments reach the shell as written, so callers
// quote their own paths and can add redirections. Zero means success; other values are the raw
// status of std::system.
int run_trainer(const std::string& args) {
  return std::system((std::string("'") + RESCUE_AR_BINARY + "' " + args).c_str());
}

}  // namespace

// 400 frames of 0.0166 s make about 6.6 s of app time, which must be enough for the intro to hand
// over without any input.
TEST(Start, TheIntroLeadsToTheMainMenu) {
  TempFolder s("start");
  std::ostringstream out, err;
  ASSERT_EQ(run_headless({"--frames", "400", "--dt", "0.0166", "--data-dir", (s / "data").string(), "--dump", (s / "state.json").string()},
                         out, err),
            0)
      << err.str();
  EXPECT_NE(err.str().find("Loaded scene 'intro' (build index 0)"), std::string::npos);
  EXPECT_NE(err.str().find("Loaded scene 'MainMenuScene' (build index 1)"), std::string::npos);
  const auto state = nlohmann::json::parse(std::ifstream((s / "state.json").string()));
  EXPECT_EQ(state["scene"]["name"], "MainMenuScene");
}

// The sampled positions are fixed pixels counted from the bottom, so they hold only for the size
// requested here.
TEST(Start, TheFirstPictureShowsTheRoomUnderTheUi) {
  TempFolder s("start-shot");
  std::ostringstream out, err;
  ASSERT_EQ(run_headless({"--size", "1080x2340", "--data-dir", (s / "data").string(), "--screenshot", (s / "shot.png").string()}, out,
                         err),
            0)
      << err.str();
  const Texture p = read_png((s / "shot.png").string());
  ASSERT_EQ(p.width, 1080);
  ASSERT_EQ(p.height, 2340);
  // The intro's card: dark blue in the middle, with an orange band along its top.
  const Pixel card = at(p, 540, 1170);
  EXPECT_GT(card.b, card.r + 10);
  EXPECT_LT(card.r, 60);
  // One matching pixel in the middle column is enough, so the band may move within these 200 rows
  // without failing the test.
  bool band = false;
  for (int y = 1500; y < 1700; ++y) {
    const Pixel px = at(p, 540, y);
    band = band || (px.r > 200 && px.g > 80 && px.g < 150 && px.b < 60);
  }
  EXPECT_TRUE(band);
  // Below the card the room: the floor's two checker shades, greys.
  std::set<int> shades;
  for (int y = 40; y < 600; y += 5)
    for (int x = 0; x < 1080; x += 11) {
      const Pixel px = at(p, x, y);
      // Coloured pixels are skipped by asking for nearly equal channels. Dividing by 8 puts close
      // greys together: 120 and 127 both give 15, while 128 gives 16.
      if (std::abs(px.r - px.g) < 12 && std::abs(px.g - px.b) < 16) shades.insert(px.r / 8);
    }
  EXPECT_GE(shades.size(), 2u);
}

// Each run is a process of its own, so nothing held in memory can carry the progress over. The
// first script makes the progress and the second one taps nothing, only checking what was
// restored.
TEST(Start, TutorialProgressSurvivesARestartOfTheProcess) {
  TempFolder s("restart");
  const std::string first = s.write("first.json", R"({"steps": [
    {"wait": {"frames": 1}},
    {"call": {"node": "Managers/Instructions/Portrait", "component": "UIScript", "handler": "activate_instruction"}},
    {"tap": {"node": "Canvas/Portrait/Buttons/Place"}},
    {"tap": {"node": "Canvas/Portrait/Buttons/Reset"}},
    {"expect": {"pref": "place", "int": 1}},
    {"expect": {"pref": "reset", "int": 1}},
    {"expect": {"active": "Canvas/Portrait/Hints/NextHint"}}
  ]})");
  const std::string second = s.write("second.json", R"({"steps": [
    {"wait": {"frames": 1}},
    {"expect": {"inactive": "Canvas/Portrait/Hints/PlaceHint"}},
    {"expect": {"inactive": "Canvas/Portrait/Hints/ResetHint"}},
    {"expect": {"active": "Canvas/Portrait/Hints/NextHint"}},
    {"expect": {"log": "GetReset 1"}}
  ]})");
  // Both runs must use the same data folder, since it is the link between them. The space at the
  // end lets the script option be appended.
  const std::string common = "--headless --scene carcrash_single --data-dir '" + (s / "data").string() + "' ";
  // A failed first run stops the test, because the second would have no stored progress to
  // restore.
  ASSERT_EQ(run_trainer(common + "--script '" + first + "' >/dev/null 2>&1"), 0);
  EXPECT_TRUE(std::filesystem::exists((s / "data").string() + "/preferences.sqlite"));
  EXPECT_EQ(run_trainer(common + "--script '" + second + "' >/dev/null 2>&1"), 0)
      << "a second process restores the tutorial from the store file";
}
