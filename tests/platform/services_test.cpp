// Screen, text resources, settings and log sinks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/app.h"
#include "platform/ar/room.h"
#include "platform/core/failure.h"
#include "platform/services/log.h"
#include "platform/services/resources.h"
#include "platform/services/screen.h"
#include "platform/services/settings.h"
#include "platform/sim/temp_folder.h"

using namespace platform;

namespace {

}  // namespace

// Checks the plain services of the platform against literal expected values: the screen's size and
// safe area as it turns, texts read from a folder, settings gathered from three sources, log sinks
// and the room file. Tests that need files write them into a TempFolder and hand the paths to the
// code under test. Reports are read back through a LogCapture added to the Log as a sink, and
// refusals show as Failure or FileError. The Screen tests carry state from step to step, so the
// order of their calls matters.
TEST(Screen, OrientationSwapsTheSizeAndTurnsTheSafeArea) {
  Screen screen;
  EXPECT_EQ(screen.width(), 1080);
  EXPECT_EQ(screen.height(), 2340);
  EXPECT_EQ(static_cast<int>(screen.orientation()), 1);
  EXPECT_EQ(screen.safe_area(), (Rect{0, 0, 1080, 2340}));

  screen.set_safe_area_insets({.top = 100, .bottom = 40});  // a notch at the top
  // The origin is at the bottom left: the bottom inset of 40 becomes y, and the height is 2340 -
  // 100 - 40 = 2200.
  EXPECT_EQ(screen.safe_area(), (Rect{0, 40, 1080, 2200}));
  screen.set_orientation(Orientation::landscape_left);
  EXPECT_EQ(static_cast<int>(screen.orientation()), 3);
  EXPECT_EQ(screen.width(), 2340);
  EXPECT_EQ(screen.height(), 1080);
  EXPECT_EQ(screen.safe_area(), (Rect{100, 0, 2200, 1080})) << "the notch is on the left now";

  screen.set_safe_area({10, 20, 2000, 1000});
  EXPECT_EQ(screen.safe_area(), (Rect{10, 20, 2000, 1000}));
  screen.set_orientation(Orientation::portrait);
  // The area set in landscape is turned back with the screen. Landscape x counts from the phone's
  // top edge, so the portrait y is 2340 - 10 - 2000 = 330, while landscape y becomes the portrait
  // x of 20.
  EXPECT_EQ(screen.safe_area(), (Rect{20, 330, 1000, 2000}));
  EXPECT_THROW(screen.set_portrait_size(0, 10), Failure);
}

// The screen follows the phone in the user's hand until app code sets an orientation; from then
// on the app's holds. What a test sets directly neither asks nor locks.
TEST(Screen, FollowsThePhoneUntilTheAppSetsAnOrientation) {
  Screen screen;
  int app_code = 0;
  // The screen keeps the pointer and reads the counter later: nonzero means that app code is
  // running, and a set_orientation made then counts as the app's own. The test raises and lowers
  // it by hand below.
  screen.watch_app_code(&app_code);
  EXPECT_TRUE(screen.turn_phone(Orientation::landscape_left));
  EXPECT_EQ(screen.orientation(), Orientation::landscape_left);
  EXPECT_EQ(screen.width(), 2340);
  screen.set_orientation(Orientation::portrait);  // a test, not the app
  EXPECT_FALSE(screen.orientation_locked());
  EXPECT_FALSE(screen.take_requested_orientation());
  // The phone is turned to the same side as in the turn before. That still moves the screen,
  // because the test put it back to portrait in between.
  EXPECT_TRUE(screen.turn_phone(Orientation::landscape_left));
  EXPECT_EQ(screen.orientation(), Orientation::landscape_left);

  app_code = 1;
  screen.set_orientation(Orientation::portrait);
  app_code = 0;
  EXPECT_TRUE(screen.orientation_locked());
  EXPECT_EQ(screen.take_requested_orientation(), Orientation::portrait);
  EXPECT_FALSE(screen.turn_phone(Orientation::landscape_left));
  EXPECT_EQ(screen.orientation(), Orientation::portrait) << "the app's orientation holds";
  EXPECT_EQ(screen.held(), Orientation::landscape_left);
  // This also shows that taking a request clears it: the take above returned portrait, and nothing
  // is left for a second one.
  EXPECT_FALSE(screen.take_requested_orientation()) << "a turn of the phone is not the app's request";

  // The phone turns between the two orientations the app uses only.
  for (Orientation o : {Orientation::portrait_upside_down, Orientation::landscape_right}) {
    // A refused turn throws before it is recorded, so held() keeps the last accepted position.
    EXPECT_THROW(screen.turn_phone(o), Failure);
    EXPECT_EQ(screen.held(), Orientation::landscape_left);
  }
}

// While app code holds the screen, turns leave it; let go, it follows the phone as held then,
// and only when the phone was turned meanwhile.
TEST(Screen, AHoldKeepsTheScreenUntilItIsLetGo) {
  Screen screen;
  screen.hold_orientation(true);
  // During a hold turn_phone returns false and the screen stays, but the position is remembered.
  // Of these three turns the last one counts at the release.
  EXPECT_FALSE(screen.turn_phone(Orientation::landscape_left));
  EXPECT_FALSE(screen.turn_phone(Orientation::portrait));
  EXPECT_FALSE(screen.turn_phone(Orientation::landscape_left));
  EXPECT_EQ(screen.orientation(), Orientation::portrait);
  screen.hold_orientation(false);
  EXPECT_EQ(screen.orientation(), Orientation::landscape_left) << "the phone's last turn";
  EXPECT_TRUE(screen.turn_phone(Orientation::portrait));

  screen.set_orientation(Orientation::landscape_left);  // a test, not the app
  // The phone was last turned to portrait while the screen shows landscape. A release that simply
  // applied the phone's position would move the screen here; it must first see a turn made during
  // the hold.
  screen.hold_orientation(true);
  screen.hold_orientation(false);
  EXPECT_EQ(screen.orientation(), Orientation::landscape_left) << "no turn meanwhile: nothing moves";

  int app_code = 1;
  screen.watch_app_code(&app_code);
  screen.set_orientation(Orientation::portrait);
  screen.hold_orientation(true);
  screen.turn_phone(Orientation::landscape_left);
  screen.hold_orientation(false);
  EXPECT_EQ(screen.orientation(), Orientation::portrait) << "the app's lock outlasts the hold";
}

TEST(Resources, TextByPathWithoutItsExtensionAndWithoutABom) {
  TempFolder dir("resources-test");
  // The three escaped bytes are the UTF-8 byte order mark. The last escape ends before the t
  // because that is no hex digit; a text starting with a letter from a to f would be read into it.
  dir.write("Languages/en.txt", "\xEF\xBB\xBFtitle=Main menu\n");
  dir.write("Localization.csv", "Key,English\n");
  dir.write("plain", "x");
  Resources resources(dir.path());
  EXPECT_EQ(resources.text("Languages/en"), "title=Main menu\n");
  EXPECT_EQ(resources.text("Languages/en.txt"), "title=Main menu\n");
  EXPECT_EQ(resources.text("Localization"), "Key,English\n");
  EXPECT_EQ(resources.text("plain"), "x");
  EXPECT_THROW(resources.text("Languages/de"), Failure);
  // Names that climb out of the folder, absolute ones and the empty one are refused twice: by the
  // check itself and by text(), which throws as it does for a missing file.
  for (const char* bad : {"../secret", "/etc/passwd", "Languages/../../x", ""}) {
    EXPECT_FALSE(safe_resource_path(bad)) << bad;
    EXPECT_THROW(resources.text(bad), Failure) << bad;
  }
}

TEST(Settings, DefaultsThenTheFileThenTheEnvironment) {
  TempFolder dir("settings-test");
  Log log;
  auto capture = std::make_shared<LogCapture>();
  log.add_sink(capture);
  // The third value marks a setting as secret, which makes describe() print "(hidden)" in place of
  // its value.
  const std::vector<SettingDefinition> definitions = {{"server", "ws://127.0.0.1:8188", false, ""},
                                          {"room.pin", "", true, ""},
                                          {"mode", "one", false, ""}};
  Settings s(definitions);
  EXPECT_EQ(s.get("server"), "ws://127.0.0.1:8188");
  EXPECT_EQ(s.source("server"), "default");
  s.read_file(dir.write("settings.conf", "# comment\n\nserver = ws://example.test:1\nroom.pin=4711\n"), log);
  // The environment is read last and so wins over the file: server goes from the default to
  // example.test and then to port 9. A variable without the RESCUE_AR_ prefix is passed over
  // without an error.
  s.read_environment({"RESCUE_AR_MODE=two", "RESCUE_AR_SERVER=ws://127.0.0.1:9", "OTHER=1"});
  EXPECT_EQ(s.get("server"), "ws://127.0.0.1:9");
  EXPECT_EQ(s.source("server"), "RESCUE_AR_SERVER");
  EXPECT_EQ(s.get("room.pin"), "4711");
  EXPECT_EQ(s.get("mode"), "two");
  EXPECT_EQ(Settings::variable_for("room.pin"), "RESCUE_AR_ROOM_PIN");
  for (const auto& line : s.describe()) EXPECT_EQ(line.find("4711"), std::string::npos) << line;
  // The lines of describe() follow the order of the definitions, so index 1 is room.pin.
  EXPECT_NE(s.describe()[1].find("(hidden)"), std::string::npos);
  EXPECT_TRUE(capture->lines().empty());
  EXPECT_THROW(s.get("nope"), Failure);
}

TEST(Settings, AMalformedFileIsReportedWithItsLineAndNotUsed) {
  TempFolder dir("settings-bad");
  const std::vector<SettingDefinition> definitions = {{"server", "default-server", false, ""}, {"room.pin", "", true, ""}};
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"server = a\nroom.pin 1234\n", "settings.conf, line 2: expected 'key = value'"},
      {"server = a\n\n# x\nsevrer = b\n", "settings.conf, line 4: there is no setting 'sevrer'"},
      {"= 5\n", "settings.conf, line 1: expected 'key = value'"},
  };
  for (const auto& c : cases) {
    Log log;
    auto capture = std::make_shared<LogCapture>();
    log.add_sink(capture);
    Settings s(definitions);
    s.read_file(dir.write("settings.conf", c.text), log);
    EXPECT_EQ(s.get("server"), "default-server") << c.text;
    // An ASSERT, because the checks below index the first line and must not run on an empty list.
    ASSERT_EQ(capture->lines().size(), 1u);
    EXPECT_EQ(capture->lines()[0].level, LogLevel::error);
    EXPECT_NE(capture->lines()[0].text.find(c.message), std::string::npos) << capture->lines()[0].text;
    EXPECT_EQ(capture->lines()[0].text.find("1234"), std::string::npos) << "a secret never reaches the log";
  }
}

TEST(Log, LevelsReachEverySinkAndAFile) {
  TempFolder dir("log-test");
  Log log;
  auto capture = std::make_shared<LogCapture>();
  log.add_sink(capture);
  log.add_sink(std::make_shared<FileSink>(dir.path() / "run.log"));
  log.info("one");
  log.warning("two");
  log.error("three");
  EXPECT_TRUE(capture->contains(LogLevel::warning, "two"));
  EXPECT_FALSE(capture->contains(LogLevel::error, "two"));
  // The log still owns the open FileSink here, so the lines can be read back only if the sink
  // hands them to the file as they are logged, not when it closes.
  std::ifstream in(dir.path() / "run.log");
  std::string a, b, c;
  std::getline(in, a);
  std::getline(in, b);
  std::getline(in, c);
  EXPECT_NE(a.find("info: one"), std::string::npos);
  EXPECT_NE(b.find("warning: two"), std::string::npos);
  EXPECT_NE(c.find("error: three"), std::string::npos);
  // The sink does not create missing folders; its constructor reports the failure, before any line
  // is logged.
  EXPECT_THROW(FileSink(dir.path() / "missing-folder" / "x.log"), FileError);
}

TEST(Room, TheShippedRoomReadsAndBadRoomsNameThePlace) {
  const Room room = Room::load(default_resources() / "rooms" / "room.json");
  EXPECT_GT(room.floor_size.x, 0.0f);
  EXPECT_FALSE(room.boxes.empty());
  struct Case {
    const char* json;
    const char* message;
  };
  // Messages give the place as a JSON pointer, with array elements by index: /boxes/0/name is the
  // name of the first box.
  const Case cases[] = {
      {R"({"flor": {}})", "room.json: at /flor: unknown key 'flor'"},
      {R"({"floor": {"size": [4, -1]}})", "at /floor/size: every size is larger than 0"},
      {R"({"walls": {"surface": {"pattern": "dots"}}})", "at /walls/surface/pattern: expected a pattern"},
      {R"({"boxes": [{"base": [0, 0, 0], "size": [1, 1, 1]}]})", "at /boxes/0/name: missing"},
      {R"({"boxes": [{"name": "T", "base": [0, 0], "size": [1, 1, 1]}]})", "at /boxes/0/base: expected an array of 3"},
  };
  for (const auto& c : cases) {
    // Caught by hand instead of with EXPECT_THROW, since the message is what matters. ADD_FAILURE
    // marks a room that was accepted and lets the remaining cases run.
    try {
      Room::parse(nlohmann::json::parse(c.json), "room.json");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}
