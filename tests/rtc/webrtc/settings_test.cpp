// The WebRTC backend's settings: their defaults, the environment over the file, malformed values
// reported like the other faults of a settings file (and not used), and the room's PIN, a secret.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/failure.h"
#include "platform/services/log.h"
#include "platform/services/settings.h"
#include "platform/sim/temp_folder.h"

using namespace platform;

namespace {

// Checks how a Settings object takes its values: built-in defaults, then a settings file, then
// environment entries, each read replacing the values it names. Text goes in through a TempFolder
// file or a list of NAME=value strings, and a LogCapture added to the Log as a sink shows what was
// reported. The first test follows good values through the three layers and looks for the PIN in
// the printed description. The second gives one bad value at a time by both ways and expects one
// error and an unchanged default. describe_line picks the description line of one key, or "" when
// there is none, so a missing key fails the comparison.
std::string describe_line(const Settings& s, const std::string& key) {
  for (const auto& line : s.describe())
    if (line.starts_with(key + " = ")) return line;
  return "";
}

TEST(WebRtcSettings, DefaultsThenTheFileThenTheEnvironmentAndThePinIsHidden) {
  Settings s;
  EXPECT_EQ(s.get("rtc_server"), "ws://127.0.0.1:8188");
  EXPECT_EQ(s.get("rtc_room_pin"), "");
  EXPECT_EQ(s.get("rtc_ice_addresses"), "");
  EXPECT_EQ(s.get("rtc_stun_server"), "");
  EXPECT_EQ(s.get("rtc_service"), "in_process") << "the WebRTC settings choose no service";
  // The last parentheses hold the source of the value. An empty secret is shown as not set rather
  // than hidden, so a user can tell a missing PIN from a given one.
  EXPECT_EQ(describe_line(s, "rtc_room_pin"), "rtc_room_pin = (not set) (default)");

  TempFolder dir("webrtc-settings");
  Log log;
  auto capture = std::make_shared<LogCapture>();
  log.add_sink(capture);
  s.read_file(dir.write("settings.conf",
                        "rtc_server = wss://cast.example.org:8989/janus\nrtc_room_pin = 90210\n"
                        "rtc_ice_addresses = 127.0.0.3, fd00::3\nrtc_stun_server = stun://stun.example.org:3478\n"),
              log);
  // The text after << is evaluated when the expectation fails, so lines()[0] is not read while the
  // list is empty.
  EXPECT_TRUE(capture->lines().empty()) << capture->lines()[0].text;
  EXPECT_EQ(s.get("rtc_server"), "wss://cast.example.org:8989/janus");
  EXPECT_EQ(s.get("rtc_ice_addresses"), "127.0.0.3, fd00::3");
  // Three of the four keys are given here. The read is per key: a variable replaces its own key's
  // value from the file and nothing else.
  s.read_environment({"RESCUE_AR_RTC_SERVER=ws://127.0.0.2:8188", "RESCUE_AR_RTC_ROOM_PIN=31337",
                      "RESCUE_AR_RTC_STUN_SERVER=stun://[::1]"},
                     log);
  EXPECT_TRUE(capture->lines().empty());
  EXPECT_EQ(s.get("rtc_server"), "ws://127.0.0.2:8188");
  EXPECT_EQ(s.source("rtc_server"), "RESCUE_AR_RTC_SERVER");
  EXPECT_EQ(s.get("rtc_room_pin"), "31337");
  EXPECT_EQ(s.get("rtc_stun_server"), "stun://[::1]");
  EXPECT_EQ(describe_line(s, "rtc_room_pin"), "rtc_room_pin = (hidden) (RESCUE_AR_RTC_ROOM_PIN)");
  // Searches the whole description, since the PIN must not leak through another key's line either.
  for (const auto& line : s.describe()) EXPECT_EQ(line.find("31337"), std::string::npos) << line;
}

TEST(WebRtcSettings, MalformedValuesAreReportedAndNotUsed) {
  struct Case {
    const char* key;
    const char* value;
    const char* problem;
  };
  // The problem is searched for as a part of the logged text, so an entry may hold just the piece
  // that tells its fault from the others, such as the port '' of an address that ends in a colon.
  const Case cases[] = {
      {"rtc_server", "http://127.0.0.1:8188", "'http://127.0.0.1:8188' is not a WebSocket address (ws://host:port or wss://host:port)"},
      {"rtc_server", "ws://127.0.0.1:99999", "the port '99999' is not a number from 1 to 65535"},
      {"rtc_server", "ws://:8188", "there is no host"},
      {"rtc_server", "ws://bad host:8188", "'bad host' is no host name or IPv4 address"},
      {"rtc_server", "ws://[::1:8188", "an IPv6 address in [ ] is not closed"},
      {"rtc_server", "ws://127.0.0.1:", "the port '' is not a number"},
      {"rtc_stun_server", "stun.example.org:3478", "is not a STUN server (stun://host:port)"},
      {"rtc_stun_server", "stun://stun.example.org:0", "the port '0' is not a number from 1 to 65535"},
      {"rtc_ice_addresses", "127.0.0.3,localhost", "'localhost' is not an IP address"},
      {"rtc_ice_addresses", "127.0.0.256", "'127.0.0.256' is not an IP address"},
      {"rtc_ice_addresses", "fd00::1::2", "'fd00::1::2' is not an IP address"},
  };
  TempFolder dir("webrtc-settings-bad");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    Log log;
    auto capture = std::make_shared<LogCapture>();
    log.add_sink(capture);
    // In the file: the line is named and nothing of the file is used.
    Settings s;
    s.read_file(dir.write("settings.conf", std::string("rtc_room_pin = 5555\n") + c.key + " = " + c.value + "\n"), log);
    ASSERT_EQ(capture->lines().size(), 1u);
    EXPECT_EQ(capture->lines()[0].level, LogLevel::error);
    const std::string& text = capture->lines()[0].text;
    EXPECT_NE(text.find("settings.conf, line 2: '" + std::string(c.key) + "': "), std::string::npos) << text;
    EXPECT_NE(text.find(c.problem), std::string::npos) << text;
    EXPECT_EQ(s.source(c.key), "default");
    EXPECT_EQ(s.get("rtc_room_pin"), "") << "nothing of a malformed file is used";
    // In the environment: the variable is named and its value not used.
    capture->clear();
    // The same Settings goes on, still at its defaults because the file was refused. The capture
    // was cleared first, so the count of one below belongs to the environment alone.
    s.read_environment({Settings::variable_for(c.key) + "=" + c.value}, log);
    ASSERT_EQ(capture->lines().size(), 1u);
    EXPECT_NE(capture->lines()[0].text.find(Settings::variable_for(c.key) + ": "), std::string::npos);
    EXPECT_NE(capture->lines()[0].text.find(c.problem), std::string::npos) << capture->lines()[0].text;
    EXPECT_EQ(s.source(c.key), "default");
    EXPECT_THROW(s.read_environment({Settings::variable_for(c.key) + "=" + c.value}), Failure) << "without a log it throws";
  }
  // Good values of each form pass.
  for (const char* good : {"ws://localhost:8188", "ws://127.0.0.1", "ws://[::1]:8188/janus", "wss://a-b.example:443/x"})
    EXPECT_FALSE(websocket_address_problem(good)) << good;
  // Both address families pass, also an IPv4 address mapped into IPv6 and a list without spaces
  // after the comma. A false result means that no problem was found.
  for (const char* good : {"127.0.0.3", "::1", "::ffff:10.0.0.1", "1:2:3:4:5:6:7:8", "10.0.0.1,10.0.0.2"})
    EXPECT_FALSE(ip_address_list_problem(good)) << good;
}

}  // namespace
