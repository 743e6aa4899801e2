// Runner scripts: reading and refusing them, playing them on an App (timing, input, the screen and
// the device, expects), play-time faults, state dumps, and scripts through the runner.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/ar/device.h"
#include "platform/files/image_file.h"
#include "platform/files/json_file.h"
#include "platform/runner/dump.h"
#include "headless_run.h"
#include "platform/runner/headless.h"
#include "platform/runner/script.h"
#include "platform/sim/sim.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "platform/sim/temp_folder.h"

using namespace platform;

namespace {

// The build must define RESCUE_AR_TEST_DATA as a string holding the test data folder. kForm is
// made from kData, so it has to stay below it: objects in one file are initialised in the order
// they are defined.
const std::string kData = RESCUE_AR_TEST_DATA;
const std::string kForm = kData + "/scenes/form.json";

// Reads a script from text without touching the disk. The name goes to both the JSON reader and
// the script reader, so a fault found by either begins with "inline.json", which the tests below
// match on.
Script inline_script(const std::string& text) { return Script::parse(parse_json(text, "inline.json"), "inline.json"); }

Json read_dump(const std::string& file) { return read_json_file(file); }

// Returns a reference into the dump it is given, so that dump must outlive the result; the callers
// keep it in a named variable. A missing path throws instead of returning a null, which fails the
// test with the path in the message.
const Json& dumped_node(const Json& dump, const std::string& path) {
  for (const auto& n : dump.at("nodes"))
    if (n.at("path") == path) return n;
  throw std::runtime_error("no node '" + path + "' in the dump");
}

// Works like dumped_node, reference and throw included. The key is compared as it stands in the
// dump, so one that is not UTF-8 has to be asked for in its replaced form: a stored byte ff is
// looked up as the three bytes EF BF BD.
const Json& dumped_pref(const Json& dump, const std::string& key) {
  for (const auto& p : dump.at("prefs"))
    if (p.at("key") == key) return p;
  throw std::runtime_error("no preference '" + key + "' in the dump");
}

// A phone showing tests/data/scenes/form.json, its first frame not run yet.
struct FormTest : ::testing::Test {
  // Has to be declared before the phone, whose initialiser calls add_phone() on it; members are
  // initialised in the order they are declared.
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  // Only opens the scene. Each test runs its own first frame, through a wait step, play_due() with
  // run_frame(), or sim.step(), so frame counts in the tests start from 0.
  void SetUp() override { phone.open_scene_file(kForm); }
};

}  // namespace

// --- Reading scripts -----------------------------------------------------------------------------

TEST(ScriptFile, MalformedScriptsAreRefusedWithTheFileAndThePlace) {
  // The text is a whole script file. The message is only a part of the error to look for; the file
  // name in front of it is checked separately.
  struct Case {
    const char* text;
    const char* message;
  };
  // Each row is wrong in one way, and the place is a JSON pointer to the step or value at fault.
  // In the first row the text is 11 characters long, so the parser gives up at column 12, just
  // past the end. The finger rows show that reading follows which fingers are down from step to
  // step: a step that names no finger means finger 0, and a tap uses finger 0 too, so it is
  // refused while that finger is held.
  const Case cases[] = {
      {R"({"steps": [)", "line 1, column 12: not valid JSON"},
      {R"([1])", "at /: expected an object, got an array of 1"},
      {R"({"step": []})", "at /step: unknown key 'step'"},
      {R"({})", "at /: a script needs its \"steps\""},
      {R"({"steps": {}})", "at /steps: expected an array of steps, got an object"},
      {R"({"steps": [3]})", "at /steps/0: expected a step (an object with one action), got an integer"},
      {R"({"steps": [{}]})", "at /steps/0: a step has one action, not 0"},
      {R"({"steps": [{"wait": {"frames": 1}, "type": "x"}]})", "at /steps/0: a step has one action, not 2"},
      {R"({"steps": [{"wait": {"frames": 1}}, {"jump": 1}]})", "at /steps/1/jump: unknown action 'jump'"},
      {R"({"steps": [{"wait": 1}]})", "at /steps/0/wait: expected an object, got an integer"},
      {R"({"steps": [{"wait": {}}]})", "at /steps/0/wait: give one of seconds, frames"},
      {R"({"steps": [{"wait": {"seconds": 1, "frames": 2}}]})", "at /steps/0/wait: give one of seconds, frames, not both"},
      {R"({"steps": [{"wait": {"seconds": "1"}}]})", "at /steps/0/wait/seconds: expected a number, got a string"},
      {R"({"steps": [{"wait": {"frames": -1}}]})", "at /steps/0/wait/frames: a number of frames is 0 or more"},
      {R"({"steps": [{"wait": {"frames": 1.5}}]})", "at /steps/0/wait/frames: expected an integer, got a number"},
      {R"({"steps": [{"tap": {"fraction": [0.5, 1.5]}}]})", "at /steps/0/tap/fraction: fractions of the screen are from 0 to 1"},
      {R"({"steps": [{"tap": {"pixels": [1]}}]})", "at /steps/0/tap/pixels: expected an array of 2 numbers"},
      {R"({"steps": [{"tap": {"node": "Canvas//Button"}}]})", "at /steps/0/tap/node: 'Canvas//Button' is not a node path"},
      {R"({"steps": [{"tap": {"node": "A", "at": [1, 2]}}]})", "at /steps/0/tap/at: unknown key 'at'"},
      {R"({"steps": [{"touch_down": {"finger": -1, "pixels": [1, 2]}}]})", "at /steps/0/touch_down/finger: fingers are numbered from 0"},
      {R"({"steps": [{"touch_move": {"pixels": [1, 2]}}]})", "at /steps/0/touch_move: finger 0 is not down"},
      {R"({"steps": [{"touch_down": {"finger": 1, "pixels": [1, 2]}}, {"touch_down": {"finger": 1, "pixels": [3, 4]}}]})",
       "at /steps/1/touch_down: finger 1 is already down (since step 0)"},
      {R"({"steps": [{"touch_down": {"pixels": [1, 2]}}, {"tap": {"pixels": [3, 4]}}]})",
       "at /steps/1/tap: finger 0 is already down (since step 0)"},
      {R"({"steps": [{"touch_down": {"pixels": [1, 2]}}, {"touch_up": {}}, {"touch_up": {}}]})",
       "at /steps/2/touch_up: finger 0 is not down"},
      {R"({"steps": [{"touch_down": {}}]})", "at /steps/0/touch_down: give one of node, pixels, fraction"},
      {R"({"steps": [{"type": ""}]})", "at /steps/0/type: a text to type is not empty"},
      {R"({"steps": [{"backspace": 0}]})", "at /steps/0/backspace: a number of presses is from 1 to 10000"},
      {R"({"steps": [{"backspace": 2000000000}]})", "at /steps/0/backspace: a number of presses is from 1 to 10000"},
      {R"({"steps": [{"key": "enter"}]})", "at /steps/0/key: no key \"enter\" (the keys: backspace, return, escape)"},
      {R"({"steps": [{"key": 13}]})", "at /steps/0/key: expected a key (backspace, return, escape), got an integer"},
      {R"({"steps": [{"set_pose": {}}]})", "at /steps/0/set_pose: give at least one of position, yaw, pitch"},
      {R"({"steps": [{"walk": {"back": 1}}]})", "at /steps/0/walk/back: unknown key 'back'"},
      {R"({"steps": [{"set_orientation": 5}]})", "at /steps/0/set_orientation: no orientation 5"},
      {R"({"steps": [{"set_orientation": "sideways"}]})", "at /steps/0/set_orientation: no orientation \"sideways\""},
      {R"({"steps": [{"set_orientation": [3]}]})", "at /steps/0/set_orientation: expected an orientation"},
      {R"({"steps": [{"turn_phone": 4}]})", "at /steps/0/turn_phone: the phone is not held 4; it is held portrait or landscape_left"},
      {R"({"steps": [{"turn_phone": "landscape_right"}]})", "at /steps/0/turn_phone: the phone is not held \"landscape_right\""},
      {R"({"steps": [{"turn_phone": true}]})", "at /steps/0/turn_phone: expected how the phone is held, portrait or landscape_left"},
      {R"({"steps": [{"set_safe_area": {"insets": {"top": -1}}}]})",
       "at /steps/0/set_safe_area/insets/top: an inset is 0 or more"},
      {R"({"steps": [{"set_safe_area": {"rect": [0, 0, -5, 10]}}]})", "at /steps/0/set_safe_area/rect: a safe area has no negative"},
      {R"({"steps": [{"screenshot": ""}]})", "at /steps/0/screenshot: a file name is not empty"},
      {R"({"steps": [{"dump": 1}]})", "at /steps/0/dump: expected a string, got an integer"},
      {R"({"steps": [{"expect": {"activ": "A"}}]})", "at /steps/0/expect/activ: unknown key 'activ'"},
      {R"({"steps": [{"expect": {"active": "A", "scene": "b"}}]})", "at /steps/0/expect: give one of active, inactive"},
      {R"({"steps": [{"expect": {"active": "A", "equals": "x"}}]})",
       "at /steps/0/expect/equals: 'equals' does not go with 'active'"},
      {R"({"steps": [{"expect": {"text": "A"}}]})", "at /steps/0/expect/equals: missing"},
      {R"({"steps": [{"expect": {"text": "A", "equals": 3}}]})", "at /steps/0/expect/equals: expected a string, got an integer"},
      {R"({"steps": [{"expect": {"log": ""}}]})", "at /steps/0/expect/log: a text to look for is not empty"},
      {R"({"steps": [{"expect": {"log": "x", "level": "debug"}}]})", "at /steps/0/expect/level: no log level \"debug\" (the levels: info, warning, error)"},
      {R"({"steps": [{"expect": {"pref": "k"}}]})", "at /steps/0/expect: give one of int, float, string, absent"},
      {R"({"steps": [{"expect": {"pref": "k", "int": 1.5}}]})", "at /steps/0/expect/int: expected an integer, got a number"},
      {R"({"steps": [{"expect": {"pref": "k", "int": 1, "string": "1"}}]})", "at /steps/0/expect: give one of int, float"},
      {R"({"steps": [{"expect": {"pref": "k", "absent": false}}]})", "at /steps/0/expect/absent: absent is true"},
      {R"({"steps": [{"set_pref": {"int": 1}}]})", "at /steps/0/set_pref/key: missing"},
      {R"({"steps": [{"set_pref": {"key": "k"}}]})", "at /steps/0/set_pref: give one of int, float, string"},
      {R"({"steps": [{"set_pref": {"key": "k", "int": 1, "float": 2}}]})",
       "at /steps/0/set_pref: give one of int, float, string, not both int and float"},
      {R"({"steps": [{"set_pref": {"key": "k", "int": "1"}}]})", "at /steps/0/set_pref/int: expected an integer, got a string"},
      {R"({"steps": [{"set_pref": {"key": "k", "absent": true}}]})", "at /steps/0/set_pref/absent: unknown key 'absent'"},
      {R"({"steps": [{"delete_pref": 3}]})", "at /steps/0/delete_pref: expected a string, got an integer"},
      {R"({"steps": [{"time_scale": -1}]})", "at /steps/0/time_scale: a time scale is from 0 to 100"},
      {R"({"steps": [{"time_scale": 1000}]})", "at /steps/0/time_scale: a time scale is from 0 to 100"},
      {R"({"steps": [{"time_scale": "fast"}]})", "at /steps/0/time_scale: expected a number, got a string"},
      {R"({"steps": [{"call": {"component": "Target", "handler": "Hit"}}]})",
       "at /steps/0/call/node: missing: a call names its node"},
      {R"({"steps": [{"call": {"node": "Manager", "handler": "Hit"}}]})", "at /steps/0/call/component: missing"},
      {R"({"steps": [{"call": {"node": "A//B", "component": "Target", "handler": "Hit"}}]})",
       "at /steps/0/call/node: 'A//B' is not a node path"},
      {R"({"steps": [{"call": {"node": "Manager", "component": "Nothing", "handler": "Hit"}}]})",
       "at /steps/0/call/component: no component type 'Nothing'"},
      {R"({"steps": [{"call": {"node": "Manager", "component": "Target", "handler": "Miss"}}]})",
       "at /steps/0/call/handler: Target has no handler 'Miss'"},
      {R"({"steps": [{"call": {"node": "Manager", "component": "Target", "handler": "Hit", "arg": 1}}]})",
       "at /steps/0/call/arg: Target.Hit takes no argument"},
      {R"({"steps": [{"call": {"node": "Manager", "component": "Target", "handler": "Count"}}]})",
       "at /steps/0/call: Target.Count takes an integer: give its \"arg\""},
      {R"({"steps": [{"call": {"node": "Manager", "component": "Target", "handler": "Count", "arg": "3"}}]})",
       "at /steps/0/call/arg: Target.Count takes an integer, not a string"},
      {R"({"steps": [{"call": {"node": "Manager", "component": "Target", "handler": "Count", "arg": 1.5}}]})",
       "at /steps/0/call/arg: Target.Count takes an integer, not a number"},
      {R"({"steps": [{"call": {"node": "Manager", "component": "Target", "handler": "Count", "arg": 1e12}}]})",
       "at /steps/0/call/arg: Target.Count takes an integer, not a number"},
      {R"({"steps": [{"call": {"node": "Manager", "component": "Target", "handler": "Flag", "arg": 1}}]})",
       "at /steps/0/call/arg: Target.Flag takes a boolean, not an integer"},
      {R"({"steps": [{"call": {"node": "Manager", "component": "Target", "handler": "Level", "arg": "2"}}]})",
       "at /steps/0/call/arg: Target.Level takes a number, not a string"},
      {R"({"steps": [{"call": {"node": "Manager", "component": "Target", "handler": "Say", "arg": null}}]})",
       "at /steps/0/call/arg: Target.Say takes a string, not null"},
      {R"({"steps": [{"call": {"node": "Manager", "component": "Target", "handler": "Take", "arg": true}}]})",
       "at /steps/0/call/arg: Target.Take takes a widget, not a boolean"},
      {R"({"steps": [{"call": {"node": "Manager", "component": "Target", "handler": "Take", "arg": {"node": 1}}}]})",
       "at /steps/0/call/arg: expected a widget: a node path or {\"node\", \"component\"}, got an object"},
      {R"({"steps": [{"call": {"node": "Manager", "component": "Target", "handler": "Hit", "with": 1}}]})",
       "at /steps/0/call/with: unknown key 'with'"},
      {R"({"steps": [{"kill": {"now": true}}]})", "at /steps/0/kill/now: unknown key 'now'"},
      {R"({"steps": [{"kill": 1}]})", "at /steps/0/kill: expected an object, got an integer"},
      {R"({"steps": [{"send_stream_bytes": "x"}]})", "at /steps/0/send_stream_bytes: expected the bytes to send"},
      {R"({"steps": [{"send_stream_bytes": {}}]})", "at /steps/0/send_stream_bytes: give one of text, hex"},
      {R"({"steps": [{"send_stream_bytes": {"text": "a", "hex": "62"}}]})", "at /steps/0/send_stream_bytes: give one of text, hex"},
      {R"({"steps": [{"send_stream_bytes": {"text": ""}}]})", "at /steps/0/send_stream_bytes: a message has 1 byte or more"},
      {R"({"steps": [{"send_stream_bytes": {"hex": "7g"}}]})", "at /steps/0/send_stream_bytes/hex: bytes in hex are two digits each"},
      {R"({"steps": [{"send_stream_bytes": {"hex": "7b2"}}]})", "at /steps/0/send_stream_bytes/hex: bytes in hex are two digits each"},
      {R"({"steps": [{"send_stream_bytes": {"text": "a", "repeat": 0}}]})", "at /steps/0/send_stream_bytes/repeat: a part is repeated 1 to"},
      {R"({"steps": [{"send_stream_bytes": {"text": "ab", "repeat": 600000}}]})",
       "at /steps/0/send_stream_bytes: a message of more than 1048576 bytes"},
      {R"({"steps": [{"send_stream_bytes": {"text": "a", "stream": 6}}]})", "at /steps/0/send_stream_bytes/stream: a data stream is numbered 1 to 5"},
      {R"({"steps": [{"send_stream_bytes": {"parts": []}}]})", "at /steps/0/send_stream_bytes/parts: expected an array of parts"},
      {R"({"steps": [{"send_stream_bytes": {"parts": [{"text": "a", "stream": 1}]}}]})",
       "at /steps/0/send_stream_bytes/parts/0/stream: unknown key 'stream'"},
      {R"({"steps": [{"send_stream_bytes": {"text": "a", "parts": [{"text": "a"}]}}]})",
       "at /steps/0/send_stream_bytes/text: unknown key 'text'"},
      // The phone's engine keeps to its limit unless the step says it goes past it.
      {R"({"steps": [{"send_stream_bytes": {"text": "a", "repeat": 1025}}]})",
       "at /steps/0/send_stream_bytes: 1025 bytes are more than the data stream's limit of 1024, which the phone's engine "
       "keeps to; with \"over_limit\": true"},
  };
  // The cases go through real files because Script::load takes a path, and the error has to start
  // with that same path.
  TempFolder dir("script");
  // The index goes into the file name, so a failure that prints the path also tells which row it
  // came from.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string file = dir.write("case-" + std::to_string(i) + ".json", cases[i].text);
    try {
      // No App exists in this test, so everything in the table has to be found by reading alone,
      // before any step could play.
      Script::load(file);
      // ADD_FAILURE records the failure without leaving the test, so one row that is accepted does
      // not hide the rows after it.
      ADD_FAILURE() << "accepted: " << cases[i].text;
    } catch (const FileError& e) {
      const std::string what = e.what();
      // rfind with position 0 can only match at the very start, so this checks that the message
      // begins with the file name.
      EXPECT_EQ(what.rfind(file + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(cases[i].message), std::string::npos) << cases[i].text << "\n  gave: " << what;
    }
  }
}

// Checks a script from a file for its step names and places, then an inline one for the values its
// steps are read into. Steps are picked by index, so adding or moving a step in form.json or in
// the text below shifts the numbers here.
TEST(ScriptFile, ReadsEveryActionAndNamesExpectsByWhatTheyCheck) {
  const Script s = Script::load(kData + "/scripts/form.json");
  EXPECT_EQ(s.source(), kData + "/scripts/form.json");
  ASSERT_EQ(s.steps().size(), 25u);
  // An expect's action carries what it checks, while other steps, like the tap below, are named by
  // their key alone. The failure reports print this name.
  EXPECT_EQ(s.steps()[1].action, "expect scene");
  EXPECT_EQ(s.steps()[7].action, "tap");
  // The place is the source and the pointer to the step, the same form that errors of reading
  // have.
  EXPECT_EQ(s.steps()[7].place, kData + "/scripts/form.json: at /steps/7/tap");
  // A script can be asked before it plays whether it will take screenshots; both answers are
  // checked, one on each file.
  EXPECT_FALSE(s.takes_screenshots());
  EXPECT_TRUE(Script::load(kData + "/scripts/outputs.json").takes_screenshots());

  // The steps are numbered from 0, so set_orientation 4 is step 3 and turn_phone 3 is step 11. The
  // touch steps come in the order down, move, up on finger 2, since any other order would be
  // refused while reading.
  const Script all = inline_script(R"({"steps": [
    {"set_pose": {"position": [1, 2, 3]}}, {"walk": {"forward": 1}}, {"turn": {"pitch": 5}},
    {"set_orientation": 4}, {"set_orientation": "landscape_left"}, {"set_safe_area": {"rect": [0, 10, 100, 200]}},
    {"touch_down": {"finger": 2, "node": "A/B"}}, {"touch_move": {"finger": 2, "pixels": [1, 2]}},
    {"touch_up": {"finger": 2, "fraction": [0, 1]}}, {"expect": {"pref": "k", "float": 0.5}},
    {"key": "escape"}, {"turn_phone": 3}, {"turn_phone": "portrait"}]})");
  // Orientations can be given as a number or a name: 4 reads as landscape_right here, and 3 in
  // step 11 as landscape_left.
  EXPECT_EQ(std::get<OrientationStep>(all.steps()[3].what).orientation, Orientation::landscape_right);
  EXPECT_EQ(std::get<OrientationStep>(all.steps()[4].what).orientation, Orientation::landscape_left);
  // set_orientation and turn_phone are read into the same step type, and this flag is what tells
  // them apart.
  EXPECT_FALSE(std::get<OrientationStep>(all.steps()[4].what).phone);
  EXPECT_EQ(std::get<OrientationStep>(all.steps()[11].what).orientation, Orientation::landscape_left);
  EXPECT_TRUE(std::get<OrientationStep>(all.steps()[11].what).phone);
  EXPECT_EQ(std::get<OrientationStep>(all.steps()[12].what).orientation, Orientation::portrait);
  // A node path is kept as text; nothing is looked up while reading, so the path need not exist in
  // any scene yet.
  EXPECT_EQ(std::get<TouchStep>(all.steps()[6].what).at->node, "A/B");
  EXPECT_EQ(std::get<TouchStep>(all.steps()[8].what).at->kind, ScreenPoint::Kind::fraction);
  // 0.5 has an exact binary form, so the value read from JSON equals the float with no tolerance.
  EXPECT_EQ(std::get<ExpectStep>(all.steps()[9].what).value, PrefValue(0.5f));
  EXPECT_EQ(std::get<KeyStep>(all.steps()[10].what).key, EditKey::escape);
}

// The bytes of a raw message as the step is given them: text (JSON's \u0000 a NUL), hex, parts
// one after the other, repeats.
TEST(ScriptFile, SendStreamBytesReadsTheBytesItIsGiven) {
  using Bytes = std::vector<std::uint8_t>;
  // The value is what follows "send_stream_bytes" in the step, and the bytes are the message it
  // should come to.
  struct Case {
    const char* value;
    Bytes bytes;
  };
  // Text goes out as UTF-8, so U+00E9 becomes c3 a9. Hex may hold a space and either case, and c3
  // 28, which is not valid UTF-8, passes unchanged. In the last row the repeat belongs to its own
  // part only: the message is "{}", a zero byte, then "x" twice, 5 bytes in all.
  const Case cases[] = {
      {R"({"text": "a\u0000b"})", {'a', 0, 'b'}},
      {R"({"text": "\u00e9"})", {0xc3, 0xa9}},
      {R"({"hex": "c3 28FF00"})", {0xc3, 0x28, 0xff, 0x00}},
      {R"({"hex": "ab", "repeat": 3})", {0xab, 0xab, 0xab}},
      {R"({"parts": [{"text": "{}"}, {"hex": "00"}, {"text": "x", "repeat": 2}]})", {'{', '}', 0, 'x', 'x'}},
  };
  for (const auto& c : cases) {
    const Script s = inline_script(std::string(R"({"steps": [{"send_stream_bytes": )") + c.value + "}]}");
    const auto& step = std::get<SendStreamBytesStep>(s.steps()[0].what);
    EXPECT_EQ(step.bytes, c.bytes) << c.value;
    // A stream given in a step is from 1 to 5, so 0 can only mean that the step named none.
    EXPECT_EQ(step.stream, 0);
    EXPECT_FALSE(step.over_limit);
  }
  // One byte over the limit of 1024, which the table of refused scripts turns down; with
  // "over_limit" the same length is accepted.
  const Script over = inline_script(R"({"steps": [{"send_stream_bytes": {"text": " ", "repeat": 1025, "over_limit": true, "stream": 2}}]})");
  const auto& step = std::get<SendStreamBytesStep>(over.steps()[0].what);
  // The parentheses matter: they make 1025 copies of a space, where braces would ask for a list of
  // two bytes.
  EXPECT_EQ(step.bytes, Bytes(1025, ' '));
  EXPECT_TRUE(step.over_limit);
  EXPECT_EQ(step.stream, 2);
}

// --- Playing on an App ---------------------------------------------------------------------------

TEST(ScriptPlayer, WaitsAndTapsTakeTheirFramesOfTheTimeLine) {
  // dt is the length of one frame in seconds, and frames is where the clock should stand when the
  // script has finished. Rows that leave out the time scale run at 1.
  struct Case {
    const char* steps;
    double dt;
    std::uint64_t frames;
    float time_scale = 1.0f;
  };
  // A wait of seconds takes whole frames, rounded up, without letting a rounding error add or drop
  // one: 0.51 s at 60 frames a second is 30.6 frames, so 31 run. A tap takes 2 frames, one for the
  // press and one for the release, so tap, 2 frames and tap make 6. Touch steps and typing take
  // none by themselves.
  const Case cases[] = {
      {"[]", 1.0 / 60.0, 0},
      {R"([{"wait": {"frames": 0}}])", 1.0 / 60.0, 0},
      {R"([{"wait": {"frames": 3}}])", 1.0 / 60.0, 3},
      {R"([{"wait": {"seconds": 0.5}}])", 1.0 / 60.0, 30},
      // 0.14 / 0.02 is a hair above 7 in doubles.
      {R"([{"wait": {"seconds": 0.14}}])", 0.02, 7},
      {R"([{"wait": {"seconds": 0.51}}])", 1.0 / 60.0, 31},
      {R"([{"wait": {"seconds": 0.3}}])", 0.1, 3},
      {R"([{"wait": {"seconds": 0}}])", 0.1, 0},
      {R"([{"wait": {"seconds": 2}}])", 1.0 / 60.0, 120},
      {R"([{"wait": {"seconds": 3}}])", 1.0 / 60.0, 180},
      {R"([{"wait": {"seconds": 5}}])", 1.0 / 60.0, 300},
      {R"([{"wait": {"frames": 37}}, {"wait": {"seconds": 3}}])", 1.0 / 60.0, 217},
      // Three steps of 0.3 s fall a rounding short of 0.9 in doubles.
      {R"([{"wait": {"seconds": 0.9}}])", 0.3, 3},
      // The time scale does not stretch a wait, nor does holding game time stop one.
      {R"([{"wait": {"seconds": 2}}])", 1.0 / 60.0, 120, 0.5f},
      {R"([{"wait": {"seconds": 2}}])", 1.0 / 60.0, 120, 0.0f},
      {R"([{"tap": {"pixels": [1, 1]}}])", 1.0 / 60.0, 2},
      {R"([{"tap": {"pixels": [1, 1]}}, {"wait": {"frames": 2}}, {"tap": {"pixels": [1, 1]}}])", 1.0 / 60.0, 6},
      {R"([{"touch_down": {"pixels": [1, 1]}}, {"touch_up": {}}, {"type": "x"}])", 1.0 / 60.0, 0},
  };
  for (const auto& c : cases) {
    // A new phone for each row, so that the clock starts at frame 0 and no time scale is left from
    // the row before.
    Sim sim(c.dt);
    Sim::Phone& phone = sim.add_phone();
    phone.open_scene_json(R"({"nodes": []})");
    phone.app().clock().set_time_scale(c.time_scale);
    ScriptPlayer player(phone.app(), inline_script(std::string(R"({"steps": )") + c.steps + "}"));
    // Runs frames as the steps need them and returns once no step is left. With an empty list, or
    // with waits of 0, it returns without running a frame.
    player.play_to_end();
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(phone.app().clock().frame(), c.frames) << c.steps << " at " << c.dt << ", time scale " << c.time_scale;
  }
}

// A wait of seconds is measured on the app's clock, and that clock stands still after a quit.
// Without an end to the wait in that case, play_to_end() would loop for good.
TEST(ScriptPlayer, AWaitOfSecondsEndsOnceTheAppHasQuit) {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  phone.open_scene_json(R"({"nodes": []})");
  // Quits before the player is made, so the wait meets a stopped clock from its first moment.
  phone.app().quit();
  ScriptPlayer player(phone.app(), inline_script(R"({"steps": [{"wait": {"seconds": 1}}, {"expect": {"scene": ""}}]})"));
  player.play_to_end();
  EXPECT_TRUE(player.finished()) << "no frame runs on a quit app: its clock stands";
  // The count shows that the step after the wait was still played. Expects are counted whether
  // they hold or not, so this says nothing about the scene's name.
  EXPECT_EQ(player.expects_played(), 1);
}

// Plays the whole form script straight on an App, without the runner, and then looks at the
// widgets themselves, so the result does not rest on the script's own expects alone.
TEST_F(FormTest, TheFormScriptHoldsOnAnApp) {
  ScriptPlayer player(phone.app(), Script::load(kData + "/scripts/form.json"));
  player.play_to_end();
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list. Other checks in this file lean on the same rule.
  EXPECT_TRUE(player.failures().empty()) << player.failures().front();
  // Has to be kept in step with form.json; the runner tests below look for the same 11 in the
  // printed summary.
  EXPECT_EQ(player.expects_played(), 11);
  EXPECT_EQ(phone.component<InputField>("Canvas/Panel/Name").text(), "Anne");
  EXPECT_FALSE(phone.component<InputField>("Canvas/Panel/Name").focused());
  EXPECT_TRUE(phone.component<Toggle>("Canvas/Panel/Remember").is_on());
  // Exactly one line: a tap that fired on both the press and the release would give two.
  EXPECT_EQ(phone.log().count("Hit"), 1);
}

// Typed text goes to the focused field, and return takes the focus away. The "x" typed after it in
// the same frame must therefore be lost, leaving "Jo", and the end of the edit must show in the
// log.
TEST_F(FormTest, AReturnKeyEndsTheEditAndTypingAfterItGoesNowhere) {
  ScriptPlayer player(phone.app(), inline_script(R"({"steps": [
    {"wait": {"frames": 1}}, {"tap": {"node": "Canvas/Panel/Name"}}, {"type": "Jo"}, {"key": "return"}, {"type": "x"},
    {"wait": {"frames": 1}}, {"expect": {"text": "Canvas/Panel/Name", "equals": "Jo"}}, {"expect": {"log": "Say end edit"}}]})"));
  player.play_to_end();
  EXPECT_TRUE(player.failures().empty()) << player.failures().front();
  // Checks the focus itself, since the text alone would also be right if the field had kept the
  // focus and dropped the "x".
  EXPECT_EQ(phone.app().ui().focused(), nullptr);
}

// Spells out by hand the loop that play_to_end() would run: play_due() plays steps until one needs
// a frame, the app runs that frame, and frame_ran() tells the player that it passed. Calling
// play_due() again without frame_ran() would leave the player unaware of the frame.
TEST_F(FormTest, PlayedStepByStepBetweenFramesAsTheRunnerDoes) {
  ScriptPlayer player(phone.app(), inline_script(R"({"steps": [
    {"tap": {"node": "Canvas/Panel/Submit"}}, {"expect": {"log": "Hit"}}]})"));
  // Puts the finger down and stops there, because the tap needs a frame to pass before it can go
  // on.
  player.play_due();
  EXPECT_FALSE(player.finished());
  phone.app().run_frame();
  player.frame_ran();
  player.play_due();
  EXPECT_FALSE(phone.logged("Hit"));  // the finger is still down
  // The second frame of the tap is the one in which the app handles the release and logs "Hit".
  phone.app().run_frame();
  player.frame_ran();
  // The tap is now over, so this call also plays the expect, which needs no frame of its own and
  // finds the line just logged.
  player.play_due();
  EXPECT_TRUE(player.finished());
  EXPECT_EQ(player.expects_played(), 1);
  EXPECT_TRUE(player.failures().empty());
}

// Pins down the wording of each kind of failure, and that an expect which holds reports nothing at
// all.
TEST(ScriptPlayer, ExpectsSayWhatWasExpectedAndWhatWasFound) {
  struct Case {
    const char* expect;
    // Empty when the expect holds.
    const char* failure;
  };
  // A node counts as inactive when a parent is off, even with its own flag on, and the message
  // says which of the two it is. Text can be read from an inactive node. Preferences are compared
  // by type as well as value: a float of 0.25 does not pass for the integer 0, and the message
  // names the type found.
  const Case cases[] = {
      {R"({"active": "Canvas/Title"})", ""},
      {R"({"active": "Canvas/Popup/Message"})",
       "expected 'Canvas/Popup/Message' active, found it inactive (its own flag is on; a parent is off)"},
      {R"({"active": "Canvas/Popup"})", "expected 'Canvas/Popup' active, found it inactive"},
      {R"({"active": "Canvas/Nope"})", "expected 'Canvas/Nope' active, found no node at that path in scene 'form'"},
      {R"({"inactive": "Canvas/Popup/Message"})", ""},
      {R"({"inactive": "Canvas/Title"})", "expected 'Canvas/Title' inactive, found it active"},
      {R"({"text": "Canvas/Title", "equals": "Sign in"})", ""},
      {R"({"text": "Canvas/Popup/Message", "equals": "Saved"})", ""},
      {R"({"text": "Canvas/Panel/Name", "equals": ""})", ""},
      {R"({"text": "Canvas/Title", "equals": "Sign up"})", "expected 'Canvas/Title' to read 'Sign up', found 'Sign in'"},
      {R"({"text": "Canvas/Panel/Submit", "equals": "Submit"})",
       "expected 'Canvas/Panel/Submit' to read 'Submit', found neither a Text nor an input field on it"},
      {R"({"log": "run 1"})", ""},
      {R"({"log": "run 1", "level": "info"})", ""},
      {R"({"log": "run 1", "level": "error"})", "expected a log line containing 'run 1' at level error, found none"},
      {R"({"log": "run 2"})", "expected a log line containing 'run 2', found none"},
      {R"({"pref": "runs", "int": 1})", ""},
      {R"({"pref": "runs", "int": 2})", "expected the preference 'runs' to hold the integer 2, found the integer 1"},
      {R"({"pref": "volume", "float": 0.25})", ""},
      {R"({"pref": "volume", "int": 0})", "expected the preference 'volume' to hold the integer 0, found the float 0.25"},
      {R"({"pref": "name", "string": "Ana"})", ""},
      {R"({"pref": "name", "string": "Anna"})", "to hold the string 'Anna', found the string 'Ana'"},
      {R"({"pref": "name", "absent": true})", "expected the preference 'name' absent, found the string 'Ana'"},
      {R"({"pref": "other", "absent": true})", ""},
      {R"({"pref": "other", "string": "x"})", "expected the preference 'other' to hold the string 'x', found the key absent"},
      {R"({"scene": "form"})", ""},
      {R"({"scene": "menu"})", "expected the scene 'menu', found 'form'"},
  };
  // Each on a fresh phone, after the first frame.
  for (const auto& c : cases) {
    Sim sim;
    Sim::Phone& phone = sim.add_phone();
    phone.open_scene_file(kForm);
    // Only "volume" and "name" are set here. "runs" and the line "run 1" come from the scene
    // itself during the first frame, which is why each script waits a frame first.
    phone.prefs().set_float("volume", 0.25f);
    phone.prefs().set_string("name", "Ana");
    // Takes the lines the player prints as expects fail, to be compared with the list it keeps.
    std::ostringstream report;
    PlayOptions options;
    options.report = &report;
    // The wait is step 0 and the expect step 1, so each failure below has to name step 1 and frame
    // 1.
    ScriptPlayer player(phone.app(),
                        inline_script(std::string(R"({"steps": [{"wait": {"frames": 1}}, {"expect": )") + c.expect + "}]}"),
                        options);
    player.play_to_end();
    EXPECT_EQ(player.expects_played(), 1);
    // An empty message marks a row that should hold; then neither the list nor the report may have
    // anything in it.
    if (*c.failure == '\0') {
      EXPECT_TRUE(player.failures().empty()) << c.expect << ": " << player.failures().front();
      EXPECT_EQ(report.str(), "");
      continue;
    }
    // ASSERT and not EXPECT, because front() on an empty list in the next line would be undefined.
    ASSERT_EQ(player.failures().size(), 1u) << c.expect;
    const std::string& f = player.failures().front();
    EXPECT_EQ(f.rfind("inline.json: step 1 (expect ", 0), 0u) << f;
    EXPECT_NE(f.find(" failed at frame 1: "), std::string::npos) << f;
    EXPECT_NE(f.find(c.failure), std::string::npos) << c.expect << "\n  gave: " << f;
    // The report carries the same text as the list, with the program's name in front and a line
    // end behind, and nothing more.
    EXPECT_EQ(report.str(), "rescue-ar: " + f + "\n");
  }
}

// A player with no log in its options starts listening when it is made, so earlier lines are out
// of its reach. A caller that wants them seen has to hand in a log that was already collecting.
TEST_F(FormTest, ExpectsOfTheLogSeeOnlyLinesFromThePlayersStartWhenGivenNoLog) {
  // Has to come before the player is made; that order is the whole point of the first half.
  phone.app().log().info("before the player");
  ScriptPlayer player(phone.app(), inline_script(R"({"steps": [
    {"expect": {"log": "before the player"}}]})"));
  player.play_to_end();
  EXPECT_EQ(player.failures().size(), 1u);

  // The line is written straight into this log and never through the app's, so the second player
  // can only find it by reading the log it was given.
  auto log = std::make_shared<LogCapture>();
  log->write({LogLevel::info, "before the player"});
  PlayOptions options;
  options.log = log;
  ScriptPlayer given(phone.app(), inline_script(R"({"steps": [{"expect": {"log": "before the player"}}]})"), options);
  given.play_to_end();
  EXPECT_TRUE(given.failures().empty());
}

// The orientation step has to come first. The safe area is checked against the current screen, and
// its right edge at 100 + 2140 = 2240 fits the landscape width of 2340 but not the portrait width
// of 1080.
TEST_F(FormTest, ScreenAndDeviceSteps) {
  ScriptPlayer player(phone.app(), inline_script(R"({"steps": [
    {"set_orientation": "landscape_left"},
    {"set_safe_area": {"rect": [100, 0, 2140, 1000]}},
    {"set_pose": {"position": [1, 1.5, 0], "yaw": 90}},
    {"walk": {"forward": 2}},
    {"turn": {"yaw": -90, "pitch": 10}}]})"));
  player.play_to_end();
  const Screen& screen = phone.app().screen();
  EXPECT_EQ(screen.orientation(), Orientation::landscape_left);
  EXPECT_EQ(screen.width(), 2340);
  EXPECT_EQ(screen.safe_area(), (Rect{100, 0, 2140, 1000}));
  // Traced through the steps: x starts at 1 and the walk of 2 takes it to -1, while the yaw goes
  // from 90 to 0. set_pose gives no pitch, so the final pitch depends on what the phone had before
  // the turn as well as on the turn.
  const DevicePose& pose = phone.app().device().pose();
  // Facing -x after a left turn of 90 degrees, two metres walked that way.
  EXPECT_NEAR(pose.position.x, -1.0f, 1e-5f);
  EXPECT_NEAR(pose.position.y, 1.5f, 1e-5f);
  EXPECT_NEAR(pose.position.z, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(pose.yaw, 0.0f);
  EXPECT_FLOAT_EQ(pose.pitch, -20.0f);

  // A second player on the same app goes on from the state the first one left. Insets are turned
  // into a rectangle with y counted from the bottom: the bottom inset of 30 is where it starts,
  // and 2340 - 90 - 30 = 2220 is its height.
  ScriptPlayer insets(phone.app(), inline_script(R"({"steps": [
    {"set_orientation": 1}, {"set_safe_area": {"insets": {"top": 90, "bottom": 30}}}]})"));
  insets.play_to_end();
  EXPECT_EQ(screen.safe_area(), (Rect{0, 30, 1080, 2220}));
}

// Covers the three ways to name a point on the screen. Finger 1 goes down before finger 0 on
// purpose, to show that touches are told apart by finger and not by the order of pressing.
TEST_F(FormTest, TouchesReachTheInputAtPixelsFractionsAndNodes) {
  ScriptPlayer player(phone.app(), inline_script(R"({"steps": [
    {"touch_down": {"finger": 1, "fraction": [0.25, 0.5]}},
    {"touch_down": {"finger": 0, "node": "Canvas/Panel/Submit"}},
    {"wait": {"frames": 1}},
    {"touch_move": {"finger": 1, "pixels": [10, 20]}},
    {"wait": {"frames": 1}}]})"));
  // Plays both touch_down steps before any frame runs, so the single frame after it sees the two
  // fingers together.
  player.play_due();
  phone.app().run_frame();
  const Input& input = phone.app().input();
  // Stops the test here if a touch is missing, since the checks below index both of them.
  ASSERT_EQ(input.touch_count(), 2);
  EXPECT_EQ(input.touch(0).position, (Vec2{540, 1270}));  // the button's centre
  // A quarter of the width of 1080 is 270, and half the height of 2340 is 1170.
  EXPECT_EQ(input.touch(1).position, (Vec2{270, 1170}));
  // Without this the one-frame wait would not count as over, and the touch_move after it would not
  // be played.
  player.frame_ran();
  player.play_due();
  phone.app().run_frame();
  EXPECT_EQ(input.touch(1).position, (Vec2{10, 20}));
  EXPECT_EQ(input.touch(1).phase, TouchPhase::moved);
}

// Some faults depend on the scene, the screen or the disk, so reading a script cannot find them.
// They still come out as a FileError that names the step, just as faults of reading do.
TEST_F(FormTest, FaultsThatShowOnlyWhenAStepPlaysNameTheStep) {
  ScriptPlayer missing(phone.app(), inline_script(R"({"steps": [
    {"wait": {"frames": 1}}, {"tap": {"node": "Canvas/Panel/Cancel"}}]})"));
  try {
    missing.play_to_end();
    ADD_FAILURE() << "tapped a missing node";
  } catch (const FileError& e) {
    // Compares the whole message, pointing at the node inside the step. A missing node stops the
    // script, where a failed expect would only be noted.
    EXPECT_STREQ(e.what(), "inline.json: at /steps/1/tap/node: no node at 'Canvas/Panel/Cancel' in scene 'form'");
  }

  // The right edge would be at 100 + 1000 = 1100, past the portrait width of 1080. The rectangle
  // has no negative size, so reading accepts it and only playing can refuse it.
  ScriptPlayer too_wide(phone.app(), inline_script(R"({"steps": [{"set_safe_area": {"rect": [100, 0, 1000, 10]}}]})"));
  EXPECT_THROW(too_wide.play_to_end(), FileError);

  // Output folders are checked before anything plays.
  TempFolder dir("script");
  PlayOptions options;
  // Relative names in dump and screenshot steps are taken from this folder, so "no/shot.png" needs
  // a folder "no" inside it, and there is none.
  options.output_dir = dir.path();
  try {
    // The constructor itself has to throw: no play call follows. The dump in step 0 is fine, and
    // the fault named has to be that of step 1.
    ScriptPlayer nowhere(phone.app(), inline_script(R"({"steps": [{"dump": "a.json"}, {"screenshot": "no/shot.png"}]})"),
                         options);
    ADD_FAILURE() << "accepted a missing folder";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("inline.json: at /steps/1/screenshot: no folder '"), std::string::npos)
        << e.what();
  }
}

// Reads both files back from the folder given in the options, which shows where the steps write as
// well as what.
TEST_F(FormTest, ScreenshotAndDumpStepsWriteWhereThePlayerIsTold) {
  TempFolder dir("script");
  PlayOptions options;
  options.output_dir = dir.path();
  ScriptPlayer player(phone.app(), Script::load(kData + "/scripts/outputs.json"), options);
  player.play_to_end();
  const Texture shot = read_png(dir / "shot.png");
  // The picture is portrait while the dump below is landscape, so each file has to hold the state
  // at its own step and not the one at the end of the script.
  EXPECT_EQ(shot.width, 1080);
  EXPECT_EQ(shot.height, 2340);
  const Json dump = read_dump(dir / "state.json");
  EXPECT_EQ(dump["screen"]["orientation"], 3);
  EXPECT_EQ(dump["screen"]["width"], 2340);
  EXPECT_EQ(dump["screen"]["safe_area_insets"]["top"], 90.0);
}

// --- State dumps ---------------------------------------------------------------------------------

TEST_F(FormTest, TheDumpHoldsNodesWidgetsPreferencesAndTheLastLines) {
  // One frame has to run first: the scene sets its preference "runs" in it, and the dump is
  // expected to say frame 1.
  sim.step();
  phone.component<InputField>("Canvas/Panel/Name").set_text("Zoë");
  phone.component<Slider>("Canvas/Panel/Volume").set_value(7);
  // A node outside the form's canvas with every transform value set away from its default, so a
  // value that the dump left out or mixed up would show.
  Node& kept = phone.add_node("Keeper");
  kept.transform().set_local_position({1, 2, 3});
  kept.transform().set_local_euler({0, 90, 0});
  kept.transform().set_local_scale({2, 2, 2});
  kept.set_tag("keep");
  phone.app().keep_across_loads(kept);
  // Gets a layer but no position of its own, which is what makes the check of its dumped position
  // below mean something.
  phone.add_node("Child", &kept).set_layer(7);
  // Keys and values are bytes: not UTF-8, with the JSON specials and a NUL.
  const std::string awkward_key = std::string("bad \xff\xfe key \"q\" \\ \0 end", 22);
  const std::string awkward_value = "caf\xe9";
  phone.prefs().set_string(awkward_key, awkward_value);
  phone.prefs().set_float("volume", 0.1f);
  auto recent = std::make_shared<RecentLog>();
  // Ten lines more than the dump is expected to keep, with the last at another level, so both ends
  // of what is kept can be checked.
  for (int i = 0; i < 60; ++i) recent->write({i == 59 ? LogLevel::warning : LogLevel::info, "line " + std::to_string(i)});

  // By default the library throws when it writes a string that is not valid UTF-8; this handler
  // puts U+FFFD in place of the bad bytes. Parsing the text again makes the checks see what a
  // reader of a dump file would get.
  const Json dump = Json::parse(state_json(phone.app(), recent->lines()).dump(-1, ' ', false, Json::error_handler_t::replace));

  // A scene opened from a file has the build index -1. The nested pairs in braces make a JSON
  // object here, while the flat lists further down make arrays.
  EXPECT_EQ(dump["scene"], (Json{{"name", "form"}, {"build_index", -1}}));
  EXPECT_EQ(dump["frame"], 1);
  const Json& title = dumped_node(dump, "Canvas/Title");
  EXPECT_EQ(title["layer"], 5);
  // Compares the whole array, so a second widget or an extra field on the title would fail as
  // well.
  EXPECT_EQ(title["widgets"], Json::parse(R"([{"type": "Text", "text": "Sign in"}])"));
  EXPECT_EQ(dumped_node(dump, "Canvas/Panel/Name")["widgets"][0],
            Json::parse(R"({"type": "TextMeshInputField", "interactable": true, "text": "Zoë", "focused": false})"));
  EXPECT_EQ(dumped_node(dump, "Canvas/Panel/Remember")["widgets"][0]["is_on"], false);
  EXPECT_EQ(dumped_node(dump, "Canvas/Panel/Language")["widgets"][0]["options"], (Json{"Deutsch", "English"}));
  EXPECT_EQ(dumped_node(dump, "Canvas/Panel/Language")["widgets"][0]["value"], 1);
  EXPECT_EQ(dumped_node(dump, "Canvas/Panel/Volume")["widgets"][0]["value"], 7.0);
  EXPECT_EQ(dumped_node(dump, "Canvas/Panel/Submit")["widgets"][0], Json::parse(R"({"type": "Button", "interactable": true})"));
  EXPECT_EQ(dumped_node(dump, "Canvas/Panel/Submit")["components"], (Json{"RectTransform", "Image", "Button"}));

  const Json& popup = dumped_node(dump, "Canvas/Popup/Message");
  // The two flags differ on purpose: the node's own is on, but its parent Popup is off.
  EXPECT_EQ(popup["active_self"], true);
  EXPECT_EQ(popup["active_in_hierarchy"], false);
  const Json& keeper = dumped_node(dump, "Keeper");
  EXPECT_EQ(keeper["kept"], true);
  EXPECT_EQ(keeper["tag"], "keep");
  EXPECT_EQ(keeper["position"], (Json{1.0, 2.0, 3.0}));
  // Needs a tolerance, because the angle goes through the transform's rotation and may come back
  // slightly off.
  EXPECT_NEAR(keeper["rotation"][1].get<double>(), 90.0, 1e-4);
  EXPECT_EQ(keeper["scale"], (Json{2.0, 2.0, 2.0}));
  EXPECT_EQ(dumped_node(dump, "Keeper/Child")["layer"], 7);
  // The child was given no position but is dumped at its parent's, so dumped positions are those
  // in the scene and not relative to the parent.
  EXPECT_EQ(dumped_node(dump, "Keeper/Child")["position"], (Json{1.0, 2.0, 3.0}));
  EXPECT_EQ(dumped_node(dump, "Canvas")["kept"], false);

  // Comparing the whole object also shows that a key which is valid UTF-8 gets no "key_hex" beside
  // it.
  EXPECT_EQ(dumped_pref(dump, "runs"), Json::parse(R"({"key": "runs", "type": "int", "value": 1})"));
  EXPECT_EQ(dumped_pref(dump, "volume")["value"], 0.1);  // the float's own decimal
  // Looked for by its "key_hex" field, which only a key that cannot be written exactly as text is
  // given. The hex is what keeps such a key recoverable.
  const Json* awkward = nullptr;
  for (const auto& p : dump["prefs"])
    if (p.contains("key_hex")) awkward = &p;
  ASSERT_NE(awkward, nullptr);
  EXPECT_EQ((*awkward)["key_hex"], "62616420fffe206b657920227122205c200020656e64");
  // Each of the two bad bytes becomes the three bytes EF BF BD, so the 22 bytes of the key grow to
  // 26. The quotes, the backslash and the NUL come through unchanged.
  EXPECT_EQ((*awkward)["key"], std::string("bad \xEF\xBF\xBD\xEF\xBF\xBD key \"q\" \\ \0 end", 26));
  EXPECT_EQ((*awkward)["type"], "string");
  EXPECT_EQ((*awkward)["value"], "caf\xEF\xBF\xBD");
  EXPECT_EQ((*awkward)["value_hex"], "636166e9");

  ASSERT_EQ(dump["log"].size(), 50u);
  EXPECT_EQ(dump["log"][0]["text"], "line 10");
  // The frame and time are 0 because the lines were written straight into the log with only a
  // level and a text.
  EXPECT_EQ(dump["log"][49], Json::parse(R"({"frame": 0, "time": 0.0, "level": "warning", "text": "line 59"})"));
}

// Does through a file what the test above does in memory: bad bytes in a key, a value and a node
// name must not stop the file from being written or from being parsed again.
TEST_F(FormTest, ADumpFileIsValidJsonWhateverTheBytes) {
  sim.step();
  phone.prefs().set_string("\xc3\x28", "\xa0\xa1");
  // The name is also part of the node's path, so the lookup below has to use the replaced form in
  // the path too.
  phone.node("Canvas/Title").set_name("T\xff");
  TempFolder dir("script");
  write_state(phone.app(), {}, dir / "state.json");
  const Json dump = read_dump(dir / "state.json");
  EXPECT_EQ(dumped_node(dump, "Canvas/T\xEF\xBF\xBD")["name"], "T\xEF\xBF\xBD");
  // c3 opens a two-byte sequence that 28 cannot complete, so c3 alone is replaced and 28 stays as
  // "(".
  EXPECT_EQ(dumped_pref(dump, "\xEF\xBF\xBD(")["value_hex"], "a0a1");
  // A missing folder is an error and is not created.
  EXPECT_THROW(write_state(phone.app(), {}, dir / "no/state.json"), FileError);
}

// --- Through the runner --------------------------------------------------------------------------

TEST(ScriptRunner, AScriptWhoseExpectsHoldExitsZero) {
  TempFolder dir("script");
  // The data folder lies inside the temporary one, so the run starts with no stored preferences
  // and leaves none behind for other tests.
  const Outcome r = run({"--data-dir", dir / "data", "--scene-file", kForm, "--script", kData + "/scripts/form.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The script's own frames: 1 + 2 + 2 + 1 + 1 + 1 + 2 + 1 + 1; --frames (1) is shorter.
  EXPECT_NE(r.out.find("ran 12 frames"), std::string::npos) << r.out;
  // The summary goes to the standard output and the app's log to the error output, so each is
  // looked for in its own stream.
  EXPECT_NE(r.out.find("; 11 expects, 0 failed"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("info: Hit"), std::string::npos) << r.err;
}

// Taps on nodes are placed when they play, from where the node lies on the current screen. The
// same script therefore has to work at each size, with no coordinates to adapt.
TEST(ScriptRunner, TapsOnNodesHitThemAtEveryPhoneSizeAndInLandscape) {
  for (const char* size : {"720x1280", "1440x3120", "540x1170", "1280x720", "3120x1440"}) {
    // Made anew for each size, because preferences are stored in the data folder and would carry
    // over from one run to the next.
    TempFolder dir("script");
    const Outcome r = run({"--data-dir", dir / "data", "--scene-file", kForm, "--size", size, "--script",
                           kData + "/scripts/form.json"});
    EXPECT_EQ(r.status, 0) << size << ": " << r.err;
    EXPECT_NE(r.out.find("; 11 expects, 0 failed"), std::string::npos) << size << ": " << r.out;
  }
}

// The run lasts as long as the longer of the script and --frames: the script ends after 12 frames,
// and the app goes on to 40.
TEST(ScriptRunner, FramesLongerThanTheScriptRunOn) {
  TempFolder dir("script");
  const Outcome r = run({"--data-dir", dir / "data", "--scene-file", kForm, "--frames", "40", "--script",
                         kData + "/scripts/form.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("ran 40 frames"), std::string::npos) << r.out;
}

// A failed expect neither stops the script nor ends the run early. It only changes the exit
// status, and the reports and totals still cover each of the three expects.
TEST(ScriptRunner, FailedExpectsAreAllReportedAndTheRunGoesOn) {
  TempFolder dir("script");
  const std::string script = kData + "/scripts/failing_expects.json";
  const Outcome r = run({"--data-dir", dir / "data", "--scene-file", kForm, "--script", script});
  // Status 3 is for expects that failed, apart from 1, which the test below wants for a script
  // that cannot be used.
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("rescue-ar: " + script +
                       ": step 1 (expect text) failed at frame 1: expected 'Canvas/Title' to read 'Welcome', "
                       "found 'Sign in'"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("step 3 (expect active) failed at frame 1: expected 'Canvas/Popup' active, found it inactive"),
            std::string::npos)
      << r.err;
  // Step 2 is an expect that holds, so nothing about it may be printed.
  EXPECT_EQ(r.err.find("step 2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2 of 3 expects failed"), std::string::npos) << r.err;
  // The log went on being printed to the end of the run.
  EXPECT_NE(r.err.find("info: run 1"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("ran 3 frames"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("; 3 expects, 2 failed"), std::string::npos) << r.out;
}

// Separates faults found before the app starts from those met while playing. Both exit with 1, but
// only the second kind has run frames and prints a summary.
TEST(ScriptRunner, ScriptsThatCannotBeUsedAreRefused) {
  TempFolder dir("script");
  struct Case {
    std::string script;
    std::string message;
    // Whether frames ran before the fault showed.
    bool ran;
  };
  // In the third row the start of the message is joined to the folder together with the file name,
  // which gives the full path followed by the rest of the text.
  const Case cases[] = {
      {kData + "/scripts/malformed.json",
       kData + "/scripts/malformed.json: at /steps/1/tap: give one of node, pixels, fraction, not both node and pixels",
       false},
      {kData + "/scripts/none.json", kData + "/scripts/none.json: cannot open", false},
      {dir.write("nowhere.json", R"({"steps": [{"dump": "no/such/folder/state.json"}]})"),
       dir / "nowhere.json: at /steps/0/dump: no folder 'no/such/folder' to write into", false},
      {kData + "/scripts/missing_node.json",
       kData + "/scripts/missing_node.json: at /steps/1/tap/node: no node at 'Canvas/Panel/Cancel' in scene 'form'; "
               "the run stops",
       true},
  };
  for (const auto& c : cases) {
    const Outcome r = run({"--data-dir", dir / "data", "--scene-file", kForm, "--script", c.script});
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_NE(r.err.find("rescue-ar: " + c.message), std::string::npos) << r.err;
    // The missing node is met at step 1, after a wait of one frame, so the summary still appears.
    // The open bracket in the text checks the singular "frame".
    if (c.ran)
      EXPECT_NE(r.out.find("ran 1 frame ("), std::string::npos) << r.out;
    else
      EXPECT_EQ(r.out, "");
  }
}

// Checks that --dump writes the state at the end of the whole run, and that it includes
// preferences which an earlier run had stored.
TEST(ScriptRunner, TheDumpFlagWritesTheStateAfterTheLastFrame) {
  TempFolder dir("script");
  // A store from an earlier run, with a key that is not UTF-8.
  const std::string awkward = "k\xff/\"y\"";
  {
    // The block ends this App before the run opens the same data folder, so the two do not hold
    // the store at the same time.
    AppOptions options;
    options.data_dir = dir / "data";
    App earlier(options);
    earlier.prefs().set_string(awkward, "v");
    earlier.prefs().set_int("level", 4);
  }
  const Outcome r = run({"--data-dir", dir / "data", "--scene-file", kForm, "--script", kData + "/scripts/form.json",
                         "--dump", dir / "state.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json dump = read_dump(dir / "state.json");
  // The dump is taken once all 12 frames of the script have run, not at the point where the script
  // was loaded.
  EXPECT_EQ(dump["frame"], 12);
  EXPECT_EQ(dump["scene"]["name"], "form");
  EXPECT_EQ(dumped_node(dump, "Canvas/Panel/Name")["widgets"][0]["text"], "Anne");
  EXPECT_EQ(dumped_node(dump, "Canvas/Panel/Remember")["widgets"][0]["is_on"], true);
  EXPECT_EQ(dumped_pref(dump, "level")["value"], 4);
  // The earlier App stored preferences but opened no scene, so the count of runs starts with this
  // run.
  EXPECT_EQ(dumped_pref(dump, "runs")["value"], 1);
  EXPECT_EQ(dumped_pref(dump, "k\xEF\xBF\xBD/\"y\"")["key_hex"], "6bff2f227922");
  bool hit = false;
  // Searches all the lines, since where "Hit" stands depends on what else the scene logs.
  for (const auto& line : dump["log"]) hit = hit || (line["text"] == "Hit" && line["level"] == "info");
  EXPECT_TRUE(hit) << dump["log"].dump(1);
  // The log begins with the loading of the scene, so lines from before the first frame are in the
  // dump as well.
  EXPECT_EQ(dump["log"].front()["text"], "Loaded scene 'form' (build index -1)");
}
