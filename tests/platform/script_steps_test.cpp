// The script steps that prepare and probe a session (set_pref, delete_pref, time_scale, call,
// kill), the dump's behaviour fields and the last frame's requests, and the failed expects listed
// again when a fault stops a script.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine_test_types.h"
#include "headless_run.h"
#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/files/field_writer.h"
#include "platform/files/json_file.h"
#include "platform/files/registration.h"
#include "platform/prefs/sqlite_backend.h"
#include "platform/runner/dump.h"
#include "platform/runner/script.h"
#include "platform/sim/sim.h"
#include "platform/ui/graphic.h"

using namespace platform;

namespace {

const std::string kData = RESCUE_AR_TEST_DATA;
// Opened by path and not through the catalogue, so the run summary gives this scene build index
// -1.
const std::string kForm = kData + "/scenes/form.json";

// Asks for what app code asks for: a scene load or open, an orientation.
class Requester : public Behaviour {
 public:
  void Load(std::string scene) { app().scenes().load(scene); }
  void Open(std::string scene) { app().scenes().open(scene); }
  // The number is cast without a range check, so callers must pass a value of the enum, such as 1
  // for portrait or 4 for landscape_right.
  void Turn(int orientation) { app().screen().set_orientation(static_cast<Orientation>(orientation)); }
};

// Constructed during static initialisation, before any test runs. Scene files and `call` steps
// reach the class and its handlers only by the strings given here, so renaming one means changing
// the JSON in the tests below.
const Registration<Requester> requester("Requester", [](auto& t) {
  t.handler("Load", &Requester::Load);
  t.handler("Open", &Requester::Open);
  t.handler("Turn", &Requester::Turn);
});

// Owns a folder for one test and removes it with its contents at the end. Declare it before
// whatever keeps files open in it, so that it is destroyed last.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    // The random suffix keeps test processes that run side by side out of each other's folders.
    path = std::filesystem::temp_directory_path() / ("rescue-ar-steps-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    // The overload with an error code does not report failure by throwing, which matters in a
    // destructor; a folder that cannot be removed is left behind.
    std::filesystem::remove_all(path, ec);
  }
  std::string file(const std::string& name, const std::string& text) const {
    // Binary mode keeps line ends as given, and the temporary stream closes here, so the file is
    // complete when its path is returned.
    std::ofstream(path / name, std::ios::binary) << text;
    return (path / name).string();
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// A phone on the suite's resources (tests/data: its catalogue, templates and files).
SimPhoneOptions test_resources() {
  SimPhoneOptions options;
  options.resources = kData;
  return options;
}

// "inline.json" is only a label: no such file is read, but fault messages begin with it, and the
// tests compare them in full.
Script inline_script(const std::string& text) { return Script::parse(parse_json(text, "inline.json"), "inline.json"); }

// The result refers into `dump`, so `dump` must be a named object that outlives it. A missing node
// throws with its path, which fails the test at the cause.
const Json& dumped_node(const Json& dump, const std::string& path) {
  for (const auto& n : dump.at("nodes"))
    if (n.at("path") == path) return n;
  throw std::runtime_error("no node '" + path + "' in the dump");
}

// What the store file holds, read as the next start of the app would read it.
PrefMap stored(const std::filesystem::path& data_dir) {
  // A fresh backend reads the file itself, not the phone's store in memory, so changes that have
  // not been committed do not show.
  Log log;
  return SqliteBackend::open(data_dir / "preferences.sqlite", log)->load();
}

}  // namespace

// --- Preferences ---------------------------------------------------------------------------------

TEST(ScriptSteps, PreferencesAreSetAndDeletedThroughTheStoreAndTheNextFrameCommitsThem) {
  // Declared before `sim` so that the phone, which has its store in this folder, is gone when the
  // folder is removed.
  TempDir dir;
  Sim sim;
  SimPhoneOptions options;
  options.store_on_disk = true;
  options.data_dir = dir.path / "data";
  Sim::Phone& phone = sim.add_phone("phone", options);
  // A committed value gives the file a known state before the script, and gives `delete_pref`
  // something to remove.
  phone.prefs().set_int("old", 7);
  phone.prefs().commit();
  phone.open_scene_json(R"({"nodes": []})");
  ScriptPlayer player(phone.app(), inline_script(R"({"steps": [
    {"set_pref": {"key": "level", "int": 3}},
    {"set_pref": {"key": "volume", "float": 0.25}},
    {"set_pref": {"key": "name", "string": "Zoë"}},
    {"delete_pref": "old"},
    {"delete_pref": "never there"},
    {"expect": {"pref": "level", "int": 3}},
    {"expect": {"pref": "old", "absent": true}},
    {"wait": {"frames": 1}}]})"));

  // Plays the steps up to the wait and runs no frame. The test runs that frame itself so that it
  // can look at the file before and after the commit.
  player.play_due();
  // The app's store sees the values at once; the file has them once a frame has committed.
  EXPECT_EQ(phone.prefs().get_int("level"), 3);
  EXPECT_FALSE(phone.prefs().has_key("old"));
  // Deleting a key that is not there is no failure, and both expects already see the values set in
  // the same pass.
  EXPECT_TRUE(player.failures().empty());
  EXPECT_EQ(stored(options.data_dir), (PrefMap{{"old", 7}}));

  // The frame commits the store; `frame_ran` then tells the player that a frame has passed, so
  // that its wait can end.
  phone.app().run_frame();
  player.frame_ran();
  EXPECT_EQ(stored(options.data_dir), (PrefMap{{"level", 3}, {"name", std::string("Zoë")}, {"volume", 0.25f}}));
}

// --- Time scale ----------------------------------------------------------------------------------

TEST(ScriptSteps, TheTimeScaleStretchesGameTimeButNotTheWaits) {
  struct Case {
    const char* scale;
    double time;
  };
  // The scale is kept as text because it is spliced into the script's JSON and also parsed for the
  // last check.
  const Case cases[] = {{"1", 1.0}, {"0.5", 0.5}, {"2", 2.0}, {"0", 0.0}, {"100", 100.0}};
  for (const auto& c : cases) {
    // With steps of 0.1 s, a wait of 1 s takes 10 frames at any scale. At 0.5 each frame adds 0.05
    // s, so game time ends at 0.5. At 0 it stands still, and a wait counted in game time would not
    // end.
    Sim sim(0.1);
    Sim::Phone& phone = sim.add_phone();
    phone.open_scene_json(R"({"nodes": []})");
    ScriptPlayer player(phone.app(), inline_script(std::string(R"({"steps": [{"time_scale": )") + c.scale +
                                                   R"(}, {"wait": {"seconds": 1}}]})"));
    player.play_to_end();
    EXPECT_EQ(phone.app().clock().frame(), 10u) << c.scale;
    EXPECT_DOUBLE_EQ(phone.app().clock().time(), c.time) << c.scale;
    EXPECT_FLOAT_EQ(phone.app().clock().time_scale(), std::stof(c.scale));
  }
}

// --- Calls ---------------------------------------------------------------------------------------

namespace {

// tests/data/scenes/form.json (Target on Manager) and a node with a Pressable to pass.
struct CallTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone("phone", test_resources());
  void SetUp() override {
    phone.open_scene_file(kForm);
    // Added after the scene is open, since opening a scene replaces the nodes of the one before.
    phone.add_node("Widget").add_component<enginetest::Pressable>();
  }
  // `steps` is a whole JSON array. Plays in one test share the phone, so later ones see what
  // earlier ones did, and a fault leaves as an exception.
  void play(const std::string& steps) {
    ScriptPlayer player(phone.app(), inline_script(R"({"steps": )" + steps + "}"));
    player.play_to_end();
  }
  // Returns a text even when nothing fails, so a script that wrongly succeeds shows up as a
  // mismatch with the expected message. Exceptions other than `FileError` pass through to the test
  // framework.
  std::string play_fault(const std::string& steps) {
    try {
      play(steps);
    } catch (const FileError& e) {
      return e.what();
    }
    return "no fault";
  }
};

// `arg` is raw JSON, so a string needs its own quotes: `call("Count", "-3")` yields `"arg": -3`,
// and "hi" must be passed with its quotes. An empty `arg` leaves the key out altogether.
std::string call(const std::string& handler, const std::string& arg = "") {
  return R"({"call": {"node": "Manager", "component": "Target", "handler": ")" + handler + "\"" +
         (arg.empty() ? "" : R"(, "arg": )" + arg) + "}}";
}

}  // namespace

TEST_F(CallTest, HandlersRunWithAnArgumentOfEachKindAndAFailureIsLoggedAsABindingsWouldBe) {
  // The whole number 2 is accepted where `Level` takes a fraction, and `Take` accepts either a
  // node path or a node with a component. `Boom` sits before the last call to show that a
  // handler's failure is logged and the script goes on to "Count 9".
  play("[" + call("Hit") + ", " + call("Count", "-3") + ", " + call("Flag", "true") + ", " + call("Say", R"("hi")") +
       ", " + call("Level", "2.5") + ", " + call("Level", "2") + ", " + call("Take", R"("Widget")") + ", " +
       call("Take", R"({"node": "Widget", "component": "Pressable"})") + ", " + call("Boom") + ", " +
       call("Count", "9") + "]");
  const std::vector<std::string> expected = {"Hit",          "Count -3",    "Flag true",   "Say hi",
                                             "Level 2.500000", "Level 2.000000", "Take Widget", "Take Widget",
                                             "Target.Boom failed on 'Manager': boom", "Count 9"};
  std::vector<std::string> lines;
  // Opening the scene logs a line of its own. Dropping it (`rfind` at position 0 tests the prefix)
  // leaves one line for each of the ten calls, so the comparison proves their order and that
  // nothing else was logged.
  for (const auto& line : phone.lines())
    if (line.rfind("Loaded scene", 0) != 0) lines.push_back(line);
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(phone.logged(LogLevel::error, "Target.Boom failed on 'Manager': boom"));
  EXPECT_EQ(phone.app().clock().frame(), 0u) << "a call takes no frame";
}

TEST_F(CallTest, WhatIsNotThereWhenACallPlaysStopsTheScriptAtItsPlace) {
  struct Case {
    std::string step;
    std::string message;
  };
  // The path after "at" leads to the part of the step that could not be resolved: the node, the
  // component on it, or the argument. The script is sound in form; these faults depend on the
  // scene at the moment the call plays.
  const Case cases[] = {
      {R"({"call": {"node": "Nowhere", "component": "Target", "handler": "Hit"}})",
       "inline.json: at /steps/0/call/node: no node at 'Nowhere' in scene 'form'"},
      {R"({"call": {"node": "Canvas", "component": "Target", "handler": "Hit"}})",
       "inline.json: at /steps/0/call/component: node 'Canvas' has no Target"},
      {call("Take", R"("Canvas/Title")"),
       "inline.json: at /steps/0/call/arg: node 'Canvas/Title' has no Pressable to pass (Target.Take takes a Pressable)"},
      {call("Take", R"({"node": "Canvas/Title", "component": "Text"})"),
       "inline.json: at /steps/0/call/arg: node 'Canvas/Title' has no Text to pass (Target.Take takes a Pressable)"},
      {call("Take", R"("Missing")"), "inline.json: at /steps/0/call/arg: no node at 'Missing' in scene 'form'"},
  };
  // The cases share one scene, since a call that stops at its lookup does not run the handler.
  for (const auto& c : cases) EXPECT_EQ(play_fault("[" + c.step + "]"), c.message);
}

TEST_F(CallTest, WhatAHandlerAsksForIsARequestForTheNextFrameAsInAnyHandler) {
  phone.node("Manager").add_component<Requester>();
  // The expect plays straight after the call with no frame between, so it still finds the old
  // scene.
  play(R"([{"call": {"node": "Manager", "component": "Requester", "handler": "Open", "arg": "second"}},
           {"expect": {"scene": "form"}}])");
  EXPECT_EQ(phone.scene_name(), "form") << "the handler that asked goes on, in the scene it is in";
  // The script has no wait, so the frame that carries out the open is run by hand.
  phone.app().run_frame();
  EXPECT_EQ(phone.scene_name(), "second");
}

TEST(ScriptRunner, AWrongArgumentKindIsRefusedBeforeTheFirstFrame) {
  TempDir dir;
  // The bad call comes second, after a wait. The argument kinds are known from the handler's
  // registration, so the script is refused before that wait can run a frame.
  const std::string script =
      dir.file("call.json", R"({"steps": [{"wait": {"frames": 1}}, )" + call("Flag", R"("yes")") + "]}");
  const Outcome r = run({"--data-dir", dir / "data", "--scene-file", kForm, "--script", script});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("rescue-ar: " + script + ": at /steps/1/call/arg: Target.Flag takes a boolean, not a string"),
            std::string::npos)
      << r.err;
  // A run that starts ends with a summary on this stream, so empty output shows that no frames
  // were played.
  EXPECT_EQ(r.out, "");
}

// --- Kill ----------------------------------------------------------------------------------------

TEST(ScriptRunner, AKillEndsTheProcessAsAKilledPhoneLeavingTheStoreAsTheLastCommitLeftIt) {
  TempDir dir;
  const std::string scene = dir.file("empty.json", R"({"nodes": [{"name": "Empty"}]})");
  // The wait commits kept = 1 and replaced = "first". The next three steps change only the store
  // in memory, and the kill comes before another frame could commit them, so the file keeps both
  // values and has no "lost". The step for "after" is not reached.
  const std::string script = dir.file("kill.json", R"({"steps": [
    {"set_pref": {"key": "kept", "int": 1}},
    {"set_pref": {"key": "replaced", "string": "first"}},
    {"wait": {"frames": 1}},
    {"set_pref": {"key": "lost", "string": "never committed"}},
    {"set_pref": {"key": "replaced", "string": "second"}},
    {"delete_pref": "kept"},
    {"kill": {}},
    {"set_pref": {"key": "after", "int": 1}}]})");
  // The real trainer in a process of its own, which the kill ends.
  const std::string command = "'" + std::string(RESCUE_AR_BINARY) + "' --headless --data-dir '" + dir / "data" +
                              "' --scene-file '" + scene + "' --script '" + script + "' --frames 5 --dump '" +
                              dir / "state.json" + "' >'" + dir / "out.txt" + "' 2>'" + dir / "err.txt" + "'";
  // `std::system` returns a wait status, not an exit code. `WEXITSTATUS` has a meaning only when
  // `WIFEXITED` holds, hence the assertion before it.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kKilledExitStatus);

  EXPECT_EQ(stored(dir.path / "data"), (PrefMap{{"kept", 1}, {"replaced", std::string("first")}}));
  std::stringstream out, err;
  // Inserting the buffer of an empty file sets the fail bit on `out`, but `str()` still returns an
  // empty string, which is what the check expects.
  out << std::ifstream(dir / "out.txt").rdbuf();
  err << std::ifstream(dir / "err.txt").rdbuf();
  EXPECT_EQ(out.str(), "") << "no summary";
  // Steps are counted from 0, so the kill, the seventh step, is /steps/6.
  EXPECT_NE(err.str().find("warning: The process is killed (" + script +
                           ": at /steps/6/kill): no quit hooks, no commit of the preference store"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(err.str().find("The app quits"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir / "state.json")) << "no outputs either";
}

// --- Failed expects after a fault ----------------------------------------------------------------

TEST(ScriptRunner, FailedExpectsAreListedAgainWhenAFaultStopsTheScript) {
  TempDir dir;
  // A failed expect is recorded and the script goes on; the tap on a node that does not exist is
  // what stops it. The error stream must then hold the fault first and the list of failed expects
  // after it.
  const std::string script = dir.file("stops.json", R"({"steps": [
    {"wait": {"frames": 1}},
    {"expect": {"text": "Canvas/Title", "equals": "Welcome"}},
    {"tap": {"node": "Canvas/Panel/Cancel"}}]})");
  const Outcome r = run({"--data-dir", dir / "data", "--scene-file", kForm, "--script", script});
  EXPECT_EQ(r.status, 1);
  const auto stopped = r.err.find("no node at 'Canvas/Panel/Cancel' in scene 'form'; the run stops");
  const auto listed = r.err.find("rescue-ar: 1 of 1 expects failed:\n  " + script +
                                 ": step 1 (expect text) failed at frame 1: expected 'Canvas/Title' to read "
                                 "'Welcome', found 'Sign in'");
  // Both texts must be found before their positions are compared, because `npos` is the largest
  // value and would make the order check meaningless.
  ASSERT_NE(stopped, std::string::npos) << r.err;
  ASSERT_NE(listed, std::string::npos) << r.err;
  EXPECT_LT(stopped, listed);
  // The summary is still printed after a fault, and counts the one frame that ran: 1/60 s, shown
  // as 0.0166667.
  EXPECT_NE(r.out.find("rescue-ar: ran 1 frame (0.0166667 s of game time); scene 'form' (build index -1); 1 expects, 1 failed"),
            std::string::npos)
      << r.out;
}

// --- Safe-area insets ----------------------------------------------------------------------------

TEST(ScriptSteps, SafeAreaInsetsLargerThanTheScreenStopTheScript) {
  // Opposite insets are added and may fill the side exactly: 1200 + 1140 = 2340 fits, 1200 + 1141
  // = 2341 does not. At 2340x1080 the portrait screen is still 1080 wide and 2340 high, so a top
  // of 2000 fits, while 600 + 600 = 1200 across does not.
  struct Case {
    const char* size;
    const char* insets;
    bool fits;
  };
  // Insets are of the phone held in portrait, whichever way it is turned.
  const Case cases[] = {
      {"1080x2340", R"({"top": 1200, "bottom": 1140})", true},
      {"1080x2340", R"({"top": 1200, "bottom": 1141})", false},
      {"1080x2340", R"({"left": 1081})", false},
      {"2340x1080", R"({"top": 2000})", true},
      {"2340x1080", R"({"left": 600, "right": 600})", false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // The insets are spliced in as a JSON object, so each case can leave out the sides it does not
    // test.
    const std::string script = dir.file("insets.json", std::string(R"({"steps": [{"set_safe_area": {"insets": )") +
                                                           c.insets + "}}]}");
    const Outcome r = run({"--data-dir", dir / "data", "--scene-file", kForm, "--size", c.size, "--script", script});
    EXPECT_EQ(r.status, c.fits ? 0 : 1) << c.size << " " << c.insets << ": " << r.err;
    if (!c.fits) {
      EXPECT_NE(r.err.find(script + ": at /steps/0/set_safe_area/insets: the insets do not fit in the screen held in "
                                    "portrait (1080 x 2340)"),
                std::string::npos)
          << r.err;
    }
  }
}

// --- The dump's behaviours and requests ----------------------------------------------------------

TEST(StateDump, EveryBehavioursRegisteredFieldsWithTheirValues) {
  Sim sim;
  // The test resources are needed because the scene refers to templates/marker.json.
  Sim::Phone& phone = sim.add_phone("phone", test_resources());
  phone.open_scene_json(R"({
    "templates": {"Dot": {"name": "Dot"}},
    "nodes": [
      {"name": "Manager", "components": [{"type": "Target", "fields": {
        "number": 0.1, "count": -4, "flag": true, "text": "hé", "color": [1, 0.5, 0],
        "offset": [1, 2, 3], "other": "Canvas/Pressable", "widget": "Canvas/Pressable",
        "nodes": ["Canvas", null, "Gone"], "spawn": {"template": "Dot"}, "asset": "templates/marker.json"}}]},
      {"name": "Second", "components": [
        {"type": "Target", "enabled": false, "fields": {"spawn": {"node": "Canvas"}}},
        {"type": "Target", "fields": {"spawn": {"template_file": "templates/marker.json"}}}]},
      {"name": "Canvas", "children": [{"name": "Pressable", "components": [{"type": "Pressable"}]}]},
      {"name": "Gone"}
    ]})");
  // Destroyed after the scene has resolved its references, so the third entry of `nodes` pointed
  // to a live node and now points to a dead one.
  phone.app().destroy(phone.node("Gone"));
  sim.step();
  // Written to text and parsed back, so the values are compared as a reader of the dump file would
  // get them.
  const Json dump = Json::parse(state_json(phone.app(), {}).dump());

  const Json& manager = dumped_node(dump, "Manager")["behaviours"];
  ASSERT_EQ(manager.size(), 1u);
  EXPECT_EQ(manager[0]["type"], "Target");
  EXPECT_EQ(manager[0]["enabled"], true);
  // The colour was given three parts and comes back with an alpha of 1. In `nodes` the null from
  // the file and the destroyed node both become null, so the list keeps its length and the
  // positions of its entries.
  EXPECT_EQ(manager[0]["fields"], Json::parse(R"({
    "number": 0.1, "count": -4, "flag": true, "text": "hé", "color": [1, 0.5, 0, 1], "offset": [1, 2, 3],
    "other": "Canvas/Pressable", "widget": "Canvas/Pressable", "nodes": ["Canvas", null, null],
    "spawn": {"template": "Dot"}, "asset": "templates/marker.json"})"));
  // Two components of one type are listed separately, in the order of the scene file. A spawn
  // source is written in the form it was read in: a named template, a node or a template file.
  const Json& second = dumped_node(dump, "Second")["behaviours"];
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0]["enabled"], false);
  EXPECT_EQ(second[0]["fields"]["spawn"], Json::parse(R"({"node": "Canvas"})"));
  EXPECT_EQ(second[1]["fields"]["spawn"], Json::parse(R"({"template_file": "templates/marker.json"})"));
  // A reference that was not set is written as null, but a list that was not set is an empty
  // array.
  EXPECT_EQ(second[1]["fields"]["other"], nullptr);
  EXPECT_EQ(second[1]["fields"]["nodes"], Json::array());
  // Widgets are listed with their values, not as behaviours.
  EXPECT_EQ(dumped_node(dump, "Canvas/Pressable")["behaviours"], Json::array());
}

TEST(StateDump, EnumFieldsAreWrittenByTheNameTheirFilesUse) {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  phone.open_scene_json(R"({"nodes": [{"name": "Label", "components": [
    {"type": "Text", "fields": {"alignment": "lower_right"}}]}]})");
  const Text& text = phone.component<Text>("Label");
  // The field is written through its type information directly, because the dump does not list
  // widgets among the behaviours.
  const FieldInfo* alignment = text.type_info()->find_field("alignment");
  ASSERT_NE(alignment, nullptr);
  Json value;
  alignment->write(text, value);
  EXPECT_EQ(value, "lower_right");
}

TEST(StateDump, TheRequestsOfTheLastFrameAreWhatAppCodeAskedFor) {
  TempDir dir;
  Sim sim;
  Sim::Phone& phone = sim.add_phone("phone", test_resources());
  // The button needs a size and an image under a canvas with a raycaster so that the tap has
  // something to hit. One click runs both handlers, and that puts an orientation and a load in the
  // same frame.
  phone.open_scene_json(R"({"nodes": [
    {"name": "Manager", "components": [{"type": "Requester"}]},
    {"name": "Canvas", "layer": 5, "components": [{"type": "Canvas"}, {"type": "UiRaycaster"}], "children": [
      {"name": "Turn", "layer": 5, "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [400, 100]}}, {"type": "Image"},
        {"type": "Button", "events": {"onClick": [
          {"node": "Manager", "component": "Requester", "handler": "Turn", "arg": 4},
          {"node": "Manager", "component": "Requester", "handler": "Load", "arg": "second"}]}}]}]}]})");
  PlayOptions options;
  // The dump steps give bare file names, which are placed in this folder.
  options.output_dir = dir.path;
  ScriptPlayer player(phone.app(), inline_script(R"({"steps": [
    {"dump": "before.json"},
    {"wait": {"frames": 1}}, {"dump": "quiet.json"},
    {"set_orientation": "landscape_left"}, {"wait": {"frames": 1}}, {"dump": "script-turned.json"},
    {"tap": {"node": "Canvas/Turn"}}, {"dump": "tapped.json"},
    {"wait": {"frames": 1}}, {"dump": "after.json"}]})"),
                      options);
  // Frames add up as follows: the first wait ends at 1, the one after the turn at 2, the tap takes
  // two frames and ends at 4, and the last wait ends at 5.
  player.play_to_end();
  const auto requests = [&](const std::string& file) { return read_json_file(dir / file).at("requests"); };
  // A dump before the first frame still has the `requests` object, with frame 0 and nulls, so
  // readers need no special case.
  EXPECT_EQ(requests("before.json"), Json::parse(R"({"frame": 0, "scene": null, "orientation": null})"));
  EXPECT_EQ(requests("quiet.json"), Json::parse(R"({"frame": 1, "scene": null, "orientation": null})"));
  EXPECT_EQ(requests("script-turned.json"), Json::parse(R"({"frame": 2, "scene": null, "orientation": null})"))
      << "the script turned the screen, not the app";
  // The load was asked for by name, and the dump adds the build index found in the catalogue.
  EXPECT_EQ(requests("tapped.json"), Json::parse(R"({"frame": 4,
    "scene": {"kind": "load", "name": "second", "build_index": 1},
    "orientation": {"orientation": 4, "orientation_name": "landscape_right"}})"));
  // Requests belong to one frame: the next frame clears them, although the scene they led to is
  // now current.
  EXPECT_EQ(requests("after.json"), Json::parse(R"({"frame": 5, "scene": null, "orientation": null})"));
  EXPECT_EQ(phone.scene_name(), "second");

  // What a call asks for between frames is carried out, and shown, by the next frame.
  phone.open_scene_json(R"({"nodes": [{"name": "Manager", "components": [{"type": "Requester"}]}]})");
  ScriptPlayer opener(phone.app(), inline_script(R"({"steps": [
    {"call": {"node": "Manager", "component": "Requester", "handler": "Turn", "arg": 1}},
    {"call": {"node": "Manager", "component": "Requester", "handler": "Open", "arg": "first"}},
    {"wait": {"frames": 1}}, {"dump": "opened.json"}]})"),
                      options);
  opener.play_to_end();
  // Calls take no frame, so the single wait ends at frame 6, and both requests appear there
  // together.
  EXPECT_EQ(requests("opened.json"), Json::parse(R"({"frame": 6,
    "scene": {"kind": "open", "name": "first", "build_index": 0},
    "orientation": {"orientation": 1, "orientation_name": "portrait"}})"));
}
