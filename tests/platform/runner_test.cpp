// The headless runner: flags, help and version, exit status and messages; input files and output
// folders that cannot be used; screen sizes, screenshots, rooms and a missing renderer.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/failure.h"
#include "platform/files/image_file.h"
#include "platform/files/json_file.h"
#include "platform/render/render_backend.h"
#include "headless_run.h"
#include "platform/runner/headless.h"
#include "platform/runner/script.h"
#include "platform/runner/session.h"
#include "platform/sim/temp_folder.h"

using namespace platform;

namespace {

// The test data folder comes from a macro that the build must define. kDocs below is built from
// this string, so it has to stay defined above it: within one file, globals are set up in order.
const std::string kData = RESCUE_AR_TEST_DATA;

}  // namespace

// With no scene flag the run takes the scene at build index 0. The log goes to the error stream
// and the closing summary to the output stream, and the tests below rely on that split.
TEST(Runner, RunsTheStartSceneForTheFramesGiven) {
  const Outcome r = run({"--frames", "10"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Loaded scene 'first' (build index 0)"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("ran 10 frames"), std::string::npos) << r.out;
}

TEST(Runner, FrameStepAndSceneFile) {
  // Mixes both spellings of a flag, --frames=4 and --dt 0.25. Four frames of 0.25 s make the 1 s
  // in the summary. A scene read straight from a file has build index -1, even though the
  // catalogue also has a scene named 'second'.
  const Outcome r = run({"--frames=4", "--dt", "0.25", "--scene-file", kData + "/scenes/second.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(1 s of game time); scene 'second' (build index -1)"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("second update"), std::string::npos);
}

// A hook that throws costs an error line in the log, not the run: the exit status stays 0.
TEST(Runner, FailingHooksAreLoggedAndTheRunCompletes) {
  const Outcome r = run({"--frames", "3", "--scene-file", kData + "/scenes/failing.json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("error: Failing.update failed on 'Trouble': always fails"), std::string::npos) << r.err;
}

TEST(Runner, ABrokenSceneFileNamesTheFileAndThePlace) {
  const Outcome r = run({"--scene-file", kData + "/scenes/broken.json"});
  // Status 1 means that the command line was understood but the run could not be made. Status 2,
  // in the tests below, means that the command line itself was refused.
  EXPECT_EQ(r.status, 1);
  // The message gives the file, then the path inside its JSON, counted from 0: the second node's
  // first component, field 'other'.
  EXPECT_NE(r.err.find("broken.json: at /nodes/1/components/0/fields/other: no node at path 'Missing'"),
            std::string::npos)
      << r.err;

  const Outcome missing = run({"--scene-file", kData + "/scenes/none.json"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.json: cannot open"), std::string::npos) << missing.err;
}

// Refusals of the command line: each case must end with status 2, its own message and the usage
// text.
TEST(Runner, BadArgumentsAreRefusedWithUsage) {
  struct Case {
    std::vector<std::string> args;
    // A part of the expected error text, looked up as a substring, so a case can pin as much or as
    // little of the wording as it needs.
    const char* message;
  };
  // Some entries pin more than they seem to. The newline after '--qq' shows that no suggestion
  // follows, and 'nan' shows that text which reads as a double can still be refused. In '--frames'
  // alone the flag is last, so there is no value to take.
  const Case cases[] = {
      {{"--frames", "-1"}, "--frames takes a whole number"},
      {{"--frames", "ten"}, "--frames takes a whole number"},
      {{"--frames"}, "--frames needs a value"},
      {{"--dt", "0"}, "--dt takes a frame step"},
      {{"--dt", "nan"}, "--dt takes a frame step"},
      {{"--scene", "a", "--scene-file", "b"}, "not both"},
      {{"--colour"}, "unknown argument '--colour'"},
      // A mistyped flag names the nearest one; one that is like none names none.
      {{"--scen", "wall"}, "unknown argument '--scen' (did you mean --scene?)"},
      {{"scene", "wall"}, "unknown argument 'scene' (did you mean --scene?)"},
      {{"--Frames=3"}, "unknown argument '--Frames=3' (did you mean --frames?)"},
      {{"--srceenshot", "a.png"}, "unknown argument '--srceenshot' (did you mean --screenshot?)"},
      {{"--qq"}, "unknown argument '--qq'\n"},
      // The cast demo's two phones take a script each, and write one phone's outputs from them.
      {{"--broadcaster-script", "b.json"}, "--broadcaster-script goes with --cast-demo"},
      {{"--audience-script", "a.json"}, "--audience-script goes with --cast-demo"},
      {{"--cast-demo", "--script", "s.json"}, "with --cast-demo give --broadcaster-script and --audience-script"},
      {{"--cast-demo", "--dump", "d.json"}, "--dump writes one phone's state"},
      {{"--cast-demo", "--broadcaster-script", "b.json", "--screenshot", "b.json"}, "--screenshot names the file that --broadcaster-script reads"},
      {{"--cast-demo", "--audiences", "2", "--audience-script", "a.json", "--audience-script", "b.json", "--screenshot", "b.json"},
       "--screenshot names the file that --audience-script reads"},
      // The count of audience phones, and their scripts: one for each, or one for all.
      {{"--cast-demo", "--audiences", "0"}, "--audiences takes a number of audience phones from 1 to 8, not '0'"},
      {{"--cast-demo", "--audiences", "9"}, "--audiences takes a number of audience phones from 1 to 8, not '9'"},
      {{"--cast-demo", "--audiences", "two"}, "--audiences takes a number of audience phones from 1 to 8, not 'two'"},
      {{"--cast-demo", "--audiences=-1"}, "--audiences takes a number of audience phones from 1 to 8, not '-1'"},
      {{"--audiences", "2"}, "--audiences goes with --cast-demo"},
      {{"--cast-demo", "--audiences", "2", "--audiences", "2"}, "--audiences is given twice; give it once"},
      {{"--cast-demo", "--audiences", "3", "--audience-script", "a.json", "--audience-script", "b.json"},
       "--audience-script is given 2 times for 3 audience phones (--audiences 3): give it once for each audience, in "
       "order, or once for all of them"},
      {{"--cast-demo", "--audiences", "2", "--audience-script", "a.json", "--audience-script", "b.json",
        "--audience-script", "c.json"},
       "--audience-script is given 3 times for 2 audience phones (--audiences 2)"},
      {{"--cast-demo", "--audience-script", "a.json", "--audience-script", "b.json"},
       "--audience-script is given 2 times for 1 audience phone (the default): give --audiences 2 for an audience "
       "each, or the script once"},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: rescue-ar --headless"), std::string::npos);
  }
  // Any text is a well-formed value for --scene, so an unknown name is found only when the
  // catalogue is searched. That gives status 1 and a list of the scenes instead of the usage text.
  // The semicolon right after 'catalogue' shows that no near name was offered.
  const Outcome unknown_scene = run({"--scene", "nowhere"});
  EXPECT_EQ(unknown_scene.status, 1);
  EXPECT_NE(unknown_scene.err.find("no scene named 'nowhere' in the scene catalogue; its scenes are first, second, "
                                   "broken, 1\n"),
            std::string::npos)
      << unknown_scene.err;
  // A mistyped scene names the nearest, case and a missing part of the name forgiven.
  for (const auto& [typed, meant] : {std::pair{"First", "first"}, {"secnd", "second"}, {"brok", "broken"}}) {
    // The suggestion stands before the list of scenes: 'secnd' gives "(did you mean 'second'?);
    // its scenes are first,".
    const Outcome r = run({"--scene", typed});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("(did you mean '" + std::string(meant) + "'?); its scenes are first,"), std::string::npos)
        << r.err;
  }
}

// The phones a cast demo's flags make, left to right: their names (their data folders and the
// marks of their lines), their scripts, and the tag of the files a script shared by several writes.
TEST(Runner, TheCastDemoMakesTheBroadcasterAndEachAudienceWithItsScript) {
  // The parts of a SessionPhone that this test compares, held in a type of its own so that
  // expected lists can be written as plain braces.
  struct Phone {
    std::string name;
    // Empty when no script was given for the phone, which is different from a script with an empty
    // name.
    std::optional<std::string> script;
    std::string file_tag;
    // EXPECT_EQ on two vectors of phones needs this comparison, which goes member by member.
    bool operator==(const Phone&) const = default;
  };
  struct Case {
    std::vector<std::string> args;
    std::vector<Phone> phones;
  };
  // Without --cast-demo there is one phone with an empty name. A single audience is plain
  // 'audience', while two or more are numbered from 1. The tag is filled just where one script
  // serves several audiences; with a script each, it stays empty.
  const Case cases[] = {
      {{"--script", "s.json"}, {{"", "s.json", ""}}},
      {{"--cast-demo"}, {{"broadcaster", std::nullopt, ""}, {"audience", std::nullopt, ""}}},
      {{"--cast-demo", "--broadcaster-script", "b.json", "--audience-script", "a.json"},
       {{"broadcaster", "b.json", ""}, {"audience", "a.json", ""}}},
      {{"--cast-demo", "--audiences", "1", "--audience-script", "a.json"}, {{"broadcaster", std::nullopt, ""}, {"audience", "a.json", ""}}},
      {{"--cast-demo", "--audiences", "3"},
       {{"broadcaster", std::nullopt, ""}, {"audience-1", std::nullopt, ""}, {"audience-2", std::nullopt, ""}, {"audience-3", std::nullopt, ""}}},
      {{"--cast-demo", "--audiences=2", "--audience-script", "a.json", "--audience-script", "b.json"},
       {{"broadcaster", std::nullopt, ""}, {"audience-1", "a.json", ""}, {"audience-2", "b.json", ""}}},
      // One script for all: each audience writes its files under its own name.
      {{"--cast-demo", "--audience-script", "a.json", "--audiences", "2"},
       {{"broadcaster", std::nullopt, ""}, {"audience-1", "a.json", "-audience-1"}, {"audience-2", "a.json", "-audience-2"}}},
  };
  for (const auto& c : cases) {
    // The flags are parsed here directly, without a run, so the list starts with --headless
    // itself. No scene is loaded and no script file has to exist.
    std::vector<std::string> args{"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<Phone> made;
    // Order counts: the broadcaster comes first, then the audiences from left to right, and the
    // vectors are compared in that order.
    for (const SessionPhone& p : session_phones(parse_run_flags(args))) made.push_back({p.name, p.script, p.file_tag});
    EXPECT_EQ(made, c.phones) << c.args.size() << " arguments, the first " << c.args.front();
  }
  // The tag goes between the stem and the extension, or at the end when there is no extension. An
  // empty tag leaves the path as it was.
  EXPECT_EQ(tagged_file("shots/stroke.png", "-audience-2"), std::filesystem::path("shots/stroke-audience-2.png"));
  EXPECT_EQ(tagged_file("state", "-audience-1"), std::filesystem::path("state-audience-1"));
  EXPECT_EQ(tagged_file("stroke.png", ""), std::filesystem::path("stroke.png"));
}

// A script given once for several audiences writes each one's files apart; two phones' scripts
// that would write one file are refused before the first frame, naming both steps.
TEST(Runner, CastDemoScriptsWriteEachPhonesFilesApart) {
  // The script, the pictures and both data folders lie in this one temporary folder, so a file
  // found there comes from the runs below.
  TempFolder dir("runner-cast-files");
  const std::string shot = (dir / "shot.png").string();
  // Two steps: wait one frame, then take the screenshot. The picture's path is spliced into the
  // JSON text, and its step has index 1, which the refusal further down names.
  const std::string script = dir.write("shot.json", R"({"steps": [{"wait": {"frames": 1}}, {"screenshot": ")" + shot + R"("}]})").string();
  const std::string form = kData + "/scenes/form.json";
  // Two audiences share one script that names a single picture, the case in which the tags are
  // needed.
  const Outcome shared = run({"--cast-demo", "--scene-file", form, "--size", "60x120", "--data-dir", (dir / "data").string(),
                              "--audiences", "2", "--audience-script", script});
  EXPECT_EQ(shared.status, 0) << shared.err;
  // For audience-1 this looks for shot-audience-1.png, the folder data/audience-1 and log lines
  // that start with [audience-1].
  for (const char* phone : {"audience-1", "audience-2"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / ("shot-" + std::string(phone) + ".png"))) << phone;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / phone)) << phone;
    EXPECT_NE(shared.err.find("[" + std::string(phone) + "] "), std::string::npos) << "its lines carry its name";
  }
  // The name as written in the script must stay unused; otherwise one phone would have written its
  // picture without the tag.
  EXPECT_FALSE(std::filesystem::exists(shot));
  EXPECT_NE(shared.out.find("broadcaster: scene 'form'"), std::string::npos) << shared.out;
  // The script holds no expect steps, hence 0 expects and 0 failed.
  EXPECT_NE(shared.out.find("audience-2: scene 'form' (build index -1), 0 expects, 0 failed"), std::string::npos) << shared.out;

  // Here the same script goes to the broadcaster and to one audience. Neither gets a tag, so both
  // would write shot.png. The clash shows only once the scripts are read, so the status is 1 and
  // not 2.
  const Outcome same = run({"--cast-demo", "--scene-file", form, "--data-dir", (dir / "other").string(), "--broadcaster-script",
                            script, "--audience-script", script});
  EXPECT_EQ(same.status, 1);
  EXPECT_NE(same.err.find("rescue-ar: the scripts of broadcaster (" + script + ": at /steps/1/screenshot) and audience (" +
                          script + ": at /steps/1/screenshot) both write '" + shot + "'; give each phone its own file"),
            std::string::npos)
      << same.err;
  // The data folder is made along with the phones, so its absence shows that the refusal came
  // first.
  EXPECT_FALSE(std::filesystem::exists(dir / "other")) << "refused before a phone is made";
}

// A data folder that does not exist yet is created by the run, while a path that is taken by a
// plain file is refused.
TEST(Runner, MakesTheDataFolder) {
  const TempFolder scratch("runner-data");
  const auto dir = scratch / "data";
  EXPECT_EQ(run({"--data-dir", dir.string()}).status, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  const auto file = dir / "plain-file";
  // The stream is a temporary, so the file is written and closed by the end of this statement,
  // before the run looks at it. Other tests here write their input files the same way.
  std::ofstream(file) << "x";
  const Outcome r = run({"--data-dir", file.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot use the data folder"), std::string::npos) << r.err;
}

// Two runs with the same arguments share nothing but the data folder that they name. The scene
// logs its run number, so 'run 2' shows that the second run read what the first one stored.
TEST(Runner, KeepsThePreferenceStoreInTheDataFolderAcrossRuns) {
  const TempFolder scratch("runner-store");
  const auto dir = scratch / "data";
  const std::vector<std::string> args = {"--data-dir", dir.string(), "--scene-file", kData + "/scenes/run_counter.json"};
  const Outcome first = run(args);
  EXPECT_NE(first.err.find("info: run 1"), std::string::npos) << first.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "preferences.sqlite"));
  const Outcome second = run(args);
  EXPECT_NE(second.err.find("info: run 2"), std::string::npos) << second.err;
}

// Starts the built program through the shell, so that its own entry point and exit status are
// tested too, not just the functions behind them.
TEST(Runner, TheExecutableRunsHeadless) {
  const TempFolder scratch("runner-exe");
  const auto out = scratch / "out.txt";
  // The real trainer, on the app's own resources rather than the suite's.
  const std::string command = std::string("env -u RESCUE_AR_RESOURCES '") + RESCUE_AR_BINARY + "' --headless --frames 10 >'" + out.string() + "' 2>&1";
  // A result of 0 means that the shell could start the program and that it ended with status 0.
  // The output file is read after this, when the program has finished writing.
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("ran 10 frames"), std::string::npos) << text.str();
  // Without --headless it wants a window: with no display to open one on, it refuses.
  const std::string windowless = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + RESCUE_AR_BINARY + "' >/dev/null 2>&1";
  EXPECT_NE(std::system(windowless.c_str()), 0);
}

namespace {

// The 'screen' part of a state dump. A dump without it makes at() throw, which fails the test
// instead of comparing against an empty value.
Json screen_of(const std::string& dump) { return read_json_file(dump).at("screen"); }

}  // namespace

// The same three checks as for the bad arguments above: status 2, the message and the usage text.
TEST(Runner, BadValuesOfTheNewerFlagsAreRefusedWithUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // '0x2340' is a width of 0 and not a hexadecimal number, so it is refused. '20000x100' is well
  // formed but too wide. 'inf' reads as a double, yet it is no time that a run could reach. An
  // empty value, as in '--screenshot=', is told apart from a missing one, as in '--dump'.
  const Case cases[] = {
      {{"--size", "1080"}, "--size takes a screen size in pixels, WIDTHxHEIGHT"},
      {{"--size", "0x2340"}, "--size takes a screen size"},
      {{"--size", "1080x"}, "--size takes a screen size"},
      {{"--size", "1080x2340x3"}, "--size takes a screen size"},
      {{"--size", "-5x10"}, "--size takes a screen size"},
      {{"--size", "20000x100"}, "--size takes a screen size"},
      {{"--size=axb"}, "not 'axb'"},
      {{"--at", "1"}, "--at goes with --screenshot"},
      {{"--screenshot", "a.png", "--at", "-1"}, "--at takes a game time in seconds (0 or more), not '-1'"},
      {{"--screenshot", "a.png", "--at", "inf"}, "--at takes a game time"},
      {{"--screenshot="}, "--screenshot needs a file name"},
      {{"--dump"}, "--dump needs a value"},
      {{"--room", ""}, "--room needs a file name"},
      {{"--record", "session.json"}, "--record goes with the window"},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: rescue-ar --headless"), std::string::npos);
  }
}

// The orientation follows from the size alone: 3 when the width is larger than the height,
// otherwise 1. The equal sides of 500x500 therefore give 1.
TEST(Runner, SizeWiderThanHighHoldsThePhoneInLandscape) {
  TempFolder dir("runner-size");
  struct Case {
    // An empty string means that --size is left out, so the first case checks the default screen
    // of 1080 x 2340.
    const char* size;
    int width, height, orientation;
  };
  const Case cases[] = {
      {"", 1080, 2340, 1},
      {"2340x1080", 2340, 1080, 3},
      {"720x1280", 720, 1280, 1},
      {"500x500", 500, 500, 1},
  };
  for (const auto& c : cases) {
    // The paths turn into strings here through the path type's own conversion. The cases share one
    // dump file, which each run must write anew.
    std::vector<std::string> args = {"--data-dir", dir / "data", "--dump", dir / "state.json"};
    if (*c.size) args.insert(args.end(), {"--size", c.size});
    const Outcome r = run(args);
    // Stops the test on a failed run; going on would read the dump that the case before left
    // behind.
    ASSERT_EQ(r.status, 0) << r.err;
    const Json screen = screen_of(dir / "state.json");
    EXPECT_EQ(screen["width"], c.width) << c.size;
    EXPECT_EQ(screen["height"], c.height) << c.size;
    EXPECT_EQ(screen["orientation"], c.orientation) << c.size;
    // The safe area starts at 0, 0 and has the full width and height, so nothing is cut off at the
    // edges.
    EXPECT_EQ(screen["safe_area"], (Json{0.0, 0.0, c.width, c.height})) << c.size;
  }
}

TEST(Runner, ScreenshotsOfTheLastFrameOrOfTheFrameAtAGameTime) {
  TempFolder dir("runner-shots");
  // Three frames of 0.1 s in landscape (300 x 200), then three in portrait (200 x 300): the
  // picture's size tells which frame it shows.
  struct Case {
    // The text for --at, or an empty string to leave the flag out and get the last frame.
    const char* at;
    int width, height;
  };
  // The picture is of the first frame whose game time reaches the time asked for. At 0.1 s a
  // frame, 0.35 lies between frame 3 (0.3) and frame 4 (0.4), so frame 4 is taken.
  const Case cases[] = {
      {"", 200, 300},      // the last frame
      {"0", 300, 200},     // the first frame
      {"0.3", 300, 200},   // frame 3, read before the script turns the phone
      {"0.35", 200, 300},  // frame 4
      {"0.6", 200, 300},   // the last frame, exactly
  };
  for (const auto& c : cases) {
    const std::string shot = dir / "shot.png";
    // Removes the picture of the case before, so that a run which writes none cannot pass with the
    // old one.
    std::filesystem::remove(shot);
    // No --frames is given: the script sets the length of the run, and the six frames are checked
    // below.
    std::vector<std::string> args = {"--data-dir", dir / "data", "--size", "300x200", "--dt", "0.1", "--script",
                                     kData + "/scripts/turn_to_portrait.json", "--screenshot", shot};
    if (*c.at) args.insert(args.end(), {"--at", c.at});
    const Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("ran 6 frames"), std::string::npos) << r.out;
    const Texture picture = read_png(shot);
    EXPECT_EQ(picture.width, c.width) << "--at " << c.at;
    EXPECT_EQ(picture.height, c.height) << "--at " << c.at;
  }

  // Three steps of 0.3 s are a rounding short of 0.9 in doubles; the third frame is the one at
  // 0.9 s.
  const Outcome rounded = run({"--data-dir", dir / "data", "--frames", "3", "--dt", "0.3", "--screenshot",
                               dir / "rounded.png", "--at", "0.9"});
  // An exact comparison would miss the frame: 3 x 0.3 gives 0.8999999999999999 as a double, so the
  // time asked for has to be met with a small tolerance.
  EXPECT_EQ(rounded.status, 0) << rounded.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "rounded.png"));

  // Three frames of 0.1 s end at 0.3 s, before the 0.5 s asked for. The run then fails and says
  // where it ended, and it does not write the last frame in place of the missing one.
  const Outcome late = run({"--data-dir", dir / "data", "--frames", "3", "--dt", "0.1", "--screenshot",
                            dir / "late.png", "--at", "0.5"});
  EXPECT_EQ(late.status, 1);
  EXPECT_NE(late.err.find("the run ended at game time 0.3"), std::string::npos) << late.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "late.png"));

  // A missing output folder is named and not created, unlike the data folder.
  const Outcome nowhere = run({"--data-dir", dir / "data", "--screenshot", dir / "no/shot.png"});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_NE(nowhere.err.find("--screenshot: no folder '" + (dir / "no").string() + "' to write into"), std::string::npos)
      << nowhere.err;
}

// Game time is frames times step, not a sum of steps (300 steps of 1/60 s add up to 5 less
// 1.2e-14).
TEST(Runner, TheDumpShowsGameTimeAsFramesTimesStep) {
  TempFolder dir("runner-time");
  struct Case {
    const char* frames;
    const char* dt;
    // Compared for exact equality below, so these must be values that the product of frames and
    // step gives exactly.
    double time;
  };
  // The default step is 1/60 s.
  const Case cases[] = {{"300", "", 5.0}, {"120", "", 2.0}, {"10", "0.1", 1.0}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--data-dir", dir / "data", "--frames", c.frames, "--dump", dir / "state.json"};
    if (*c.dt) args.insert(args.end(), {"--dt", c.dt});
    const Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json dump = read_json_file(dir / "state.json");
    // A tolerance here would hide what is tested. Ten steps of 0.1 s added up give
    // 0.9999999999999999, while 10 x 0.1 gives exactly 1.
    EXPECT_EQ(dump.at("time").get<double>(), c.time) << c.frames << " frames of " << c.dt << " s";
  }
}

// The room is checked before the scene is loaded: a bad one leaves no 'Loaded scene' line in the
// log and no summary.
TEST(Runner, ARoomFileThatCannotBeUsedIsRefusedAtStart) {
  TempFolder dir("runner-room");
  const std::string broken = dir / "room.json";
  // One side of the floor is positive and one is negative, so a check of the first side alone
  // would let this file pass.
  std::ofstream(broken) << R"({"name": "hall", "floor": {"size": [10, -1]}})";
  const Outcome r = run({"--data-dir", dir / "data", "--room", broken, "--frames", "5"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(broken + ": at /floor/size: every size is larger than 0"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Loaded scene"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");

  const Outcome missing = run({"--data-dir", dir / "data", "--room", dir / "none.json"});
  EXPECT_EQ(missing.status, 1);
  // The slash joins the folder with the file name and the text after it, which gives the start of
  // the message, path included, in one go.
  EXPECT_NE(missing.err.find(dir / "none.json: cannot open"), std::string::npos) << missing.err;

  // The counterpart of the broken room: a name and a positive floor size are enough for a room to
  // be accepted.
  std::ofstream(dir / "small.json") << R"({"name": "cell", "floor": {"size": [2, 2]}})";
  EXPECT_EQ(run({"--data-dir", dir / "data", "--room", dir / "small.json"}).status, 0);
}

// A machine that cannot draw can still run scenes. The missing renderer is a warning until a
// screenshot is asked for, and then it is an error.
TEST(Runner, WithoutARendererOnlyScreenshotsAreRefused) {
  TempFolder dir("runner-renderer");
  // Stands in for a machine without graphics by throwing when a renderer is asked for. The return
  // type has to be spelled out, because a body that only throws gives the compiler nothing to
  // deduce it from.
  const RendererFactory no_gl = []() -> std::unique_ptr<RenderBackend> { throw Failure("no EGL display"); };
  // Calls run_headless itself in order to hand in the factory. The arguments are taken by value,
  // since the data folder is added to them.
  auto run_without = [&](std::vector<std::string> args) {
    std::ostringstream out, err;
    args.insert(args.end(), {"--data-dir", dir / "data"});
    const int status = run_headless(args, out, err, no_gl);
    return Outcome{status, out.str(), err.str()};
  };
  const Outcome plain = run_without({"--frames", "2"});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.err.find("warning: no renderer: no EGL display; the run goes on without drawing"), std::string::npos)
      << plain.err;
  EXPECT_NE(plain.out.find("ran 2 frames"), std::string::npos);

  const std::string script = dir / "shoot.json";
  std::ofstream(script) << R"({"steps": [{"screenshot": ")" + (dir / "a.png").string() + R"("}]})";
  // A screenshot can be asked for by flag or by a step of a script. Both must lead to the same
  // refusal, so the script has to be searched for screenshots before the run starts.
  for (const auto& args : {std::vector<std::string>{"--screenshot", dir / "b.png"}, std::vector<std::string>{"--script", script}}) {
    const Outcome r = run_without(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_NE(r.err.find("rescue-ar: no renderer for the screenshots asked for: no EGL display"), std::string::npos)
        << r.err;
    // The empty output shows that no frames were run and summed up before the refusal.
    EXPECT_EQ(r.out, "");
  }
}

// --- The command line: help, version, refusals -----------------------------------------------------

namespace {

// The documents are found relative to the test data, two levels up, so moving either folder breaks
// the comparison of help and documentation.
const std::string kDocs = kData + "/../../docs";

// The flag names of docs/runner.md's "Flags" section by group ("### Mode" ...), in the order of
// the doc.
std::vector<std::pair<std::string, std::vector<std::string>>> documented_flags() {
  // A file that cannot be opened gives no lines and so an empty list; the check for four groups in
  // the test below then fails.
  std::ifstream in(kDocs + "/runner.md");
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  bool in_flags = false;
  for (std::string line; std::getline(in, line);) {
    // A second-level heading switches the reading on or off. '### ' does not match here, as its
    // third character is '#' and not a space, so group headings leave the state alone.
    if (line.rfind("## ", 0) == 0) in_flags = line == "## Flags";
    if (!in_flags) continue;
    if (line.rfind("### ", 0) == 0) groups.push_back({line.substr(4), {}});
    if (line.rfind("| `--", 0) == 0 && !groups.empty()) {
      // The name starts at column 3, after the bar, the space and the backtick, and ends at the
      // next space or backtick. In "| `--frames N`" the space is at column 11, so the 8 characters
      // of '--frames' are taken.
      const auto name = line.substr(3, line.find_first_of(" `", 3) - 3);
      groups.back().second.push_back(name);
    }
  }
  return groups;
}

// The same of --help: "Group:" lines, then "  --flag VALUE  meaning" lines.
std::vector<std::pair<std::string, std::vector<std::string>>> helped_flags(const std::string& help) {
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    // A group title starts at the left edge and ends with a colon. The colon is kept while reading
    // and taken off at the end.
    if (!line.empty() && line[0] != ' ' && line.back() == ':') groups.push_back({line, {}});
    if (line.rfind("  --", 0) == 0 && !groups.empty()) {
      // Flag lines are indented by two spaces, so the name runs from column 2 to the next space: '
      // --frames N' has it at column 10, which leaves '--frames'.
      groups.back().second.push_back(line.substr(2, line.find(' ', 2) - 2));
      EXPECT_GT(line.find("  ", line.find(' ', 2)), 0u) << "no meaning on: " << line;
    }
  }
  // Without the colon the titles equal the documentation's headings, so the two lists can be
  // compared directly.
  for (auto& [title, flags] : groups) title.pop_back();
  return groups;
}

}  // namespace

// Keeps the help text and docs/runner.md in step: a flag, a group or an order changed in one has
// to be changed in the other.
TEST(Runner, HelpListsEveryDocumentedFlagByGroupAndVersionNamesIt) {
  const auto documented = documented_flags();
  // Stops here if the groups were not read as expected, since two empty lists would also be equal.
  ASSERT_EQ(documented.size(), 4u) << "the groups of docs/runner.md";
  // --help wins over mistakes both before and after it, such as '--frames ten' and '--colour', so
  // somebody with a wrong command line can still get help.
  for (const auto& args : {std::vector<std::string>{"--help"}, std::vector<std::string>{"--frames", "ten", "--help"},
                           std::vector<std::string>{"--dt=1", "--help", "--colour"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(helped_flags(r.out), documented) << r.out;
    EXPECT_EQ(r.out.find("Loaded scene"), std::string::npos);
  }
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("rescue-ar ", 0), 0u) << version.out;
  // 'rescue-ar ' is 10 characters long, so index 10 is where the version number starts. The cast
  // is needed because isdigit is undefined for negative values, which a plain char can hold.
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(version.out.at(10)))) << version.out;
  EXPECT_EQ(version.out.back(), '\n');
  // A flag's value is its value, even when it reads like --help.
  const Outcome value = run({"--scene", "--help"});
  EXPECT_EQ(value.status, 1);
  EXPECT_NE(value.err.find("no scene named '--help'"), std::string::npos) << value.err;
}

// Help and version must be answered before a window is opened. The SDL driver setting is removed
// too, so that a driver chosen in the environment cannot take the place of a display.
TEST(Runner, TheWindowAnswersHelpAndVersionWithoutADisplay) {
  for (const char* flag : {"--help", "--version"}) {
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '") + RESCUE_AR_BINARY +
                                "' " + flag + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << flag;
  }
}

// Every part of these command lines is valid in itself, or nearly so; what is refused is a repeat,
// an empty value or two flags that name one file.
TEST(Runner, CommandLinesThatCannotBeMeantAreRefusedNamingTheProblem) {
  TempFolder dir("runner-meant");
  const std::string script = (dir / "script.json").string();
  // This file is given as both input and output in one case, and its content is checked after the
  // loop.
  std::ofstream(script) << R"({"steps": []})";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A repeat is refused even with an equal value, in either spelling, and with other flags
  // between. Paths are compared once resolved, not as typed: 'x/../same' equals 'same', although
  // no folder 'x' exists.
  const Case cases[] = {
      {{"--frames", "2", "--frames", "3"}, "--frames is given twice; give it once"},
      {{"--frames=2", "--frames", "2"}, "--frames is given twice"},
      {{"--dump", (dir / "a.json").string(), "--size", "10x10", "--dump=" + (dir / "b.json").string()}, "--dump is given twice"},
      {{"--data-dir", ""}, "--data-dir needs a folder name"},
      {{"--data-dir="}, "--data-dir needs a folder name"},
      {{"--scene-file", ""}, "--scene-file needs a file name"},
      {{"--script="}, "--script needs a file name"},
      {{"--scene", ""}, "--scene needs a scene name"},
      {{"--help=me"}, "--help takes no value"},
      {{"--screenshot", (dir / "same").string(), "--dump", (dir / "same").string()},
       "--screenshot and --dump name the same file '" + (dir / "same").string() + "'; give each its own"},
      {{"--screenshot", (dir / "x/../same").string(), "--dump", (dir / "same").string()}, "--screenshot and --dump name the same file"},
      {{"--script", script, "--dump", script}, "--dump names the file that --script reads ('" + script + "')"},
      {{"--room", (dir / "room.json").string(), "--screenshot", (dir / "room.json").string()}, "--screenshot names the file that --room reads"},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    // With the program's name in front, the message must open the error line and not just appear
    // somewhere in it.
    EXPECT_NE(r.err.find("rescue-ar: " + c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: rescue-ar --headless"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  // Looks at the first character without taking it. A dump that had emptied or replaced the script
  // before the refusal would most likely show here.
  EXPECT_EQ(std::ifstream(script).peek(), '{') << "the script is left as it was";
}

namespace {

// Finds out by trying, because permission bits do not tell what root may do or what a special file
// system allows.
bool can_make_a_file_in(const std::filesystem::path& folder) {
  const auto probe = folder / "probe";
  const bool made = static_cast<bool>(std::ofstream(probe));
  // Passing an error code keeps remove from throwing when the folder refuses that as well.
  std::error_code ec;
  std::filesystem::remove(probe, ec);
  return made;
}

// A folder that takes no new file: one without write permission, or, for root, whom permissions
// do not stop, /sys (sysfs makes no files). Empty when there is none.
std::string unwritable_folder(const TempFolder& dir) {
  const auto locked = dir.path() / "locked";
  std::filesystem::create_directories(locked);
  // Reading and entering stay allowed, so that a refusal comes from writing and not from a folder
  // that cannot be looked into.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (!can_make_a_file_in(locked)) return locked.string();
  if (std::filesystem::is_directory("/sys") && !can_make_a_file_in("/sys")) return "/sys";
  return {};
}

}  // namespace

TEST(Runner, FoldersThatCannotBeWrittenAreNamedWithTheirReasonBeforeTheFirstFrame) {
  TempFolder dir("runner-locked");
  // Can be the folder made inside dir, '/sys' or empty, so the cases below use this string and not
  // a fixed path.
  const std::string locked = unwritable_folder(dir);
  if (locked.empty()) GTEST_SKIP() << "no folder here refuses a new file";
  const std::string shoot = (dir / "shoot.json").string();
  // The screenshot comes after a wait of one frame. That it is still refused before the first
  // frame shows that the script's output folders are checked ahead of the run.
  std::ofstream(shoot) << R"({"steps": [{"wait": {"frames": 1}}, {"screenshot": ")" + locked + R"(/a.png"}]})";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The messages end just before the reason, whose text can differ between a folder without write
  // permission and '/sys'.
  const Case cases[] = {
      {{"--data-dir", locked}, "cannot use the data folder '" + locked + "': cannot write into it: "},
      {{"--data-dir", (dir / "data").string(), "--screenshot", locked + "/shot.png"},
       "--screenshot: cannot write into the folder '" + locked + "': "},
      {{"--data-dir", (dir / "data").string(), "--dump", locked + "/state.json"}, "--dump: cannot write into the folder '" + locked + "': "},
      {{"--data-dir", (dir / "data").string(), "--script", shoot},
       shoot + ": at /steps/1/screenshot: cannot write into the folder '" + locked + "': "},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find("rescue-ar: " + c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Loaded scene"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Gives the permissions back to the folder made for this test. The path is spelled out because
  // 'locked' may hold '/sys', which must not be touched.
  std::filesystem::permissions(dir.path() / "locked", std::filesystem::perms::owner_all);
}

// The kind and the size of an input are checked before it is read. Otherwise a pipe without a
// writer would block the run, and /dev/zero would never come to an end.
TEST(Runner, OnlyRegularInputFilesOfASaneSizeAreRead) {
  TempFolder dir("runner-inputs");
  const std::string pipe = (dir / "pipe.json").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string big = (dir / "big.json").string();
  std::ofstream(big) << "{";
  // Grows the one-byte file to a single byte over the limit, which tests the boundary without
  // writing out 64 MiB here.
  std::filesystem::resize_file(big, kMaxInputBytes + 1);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--scene-file", "/dev/zero"}, "/dev/zero: is a character device, not a regular file"},
      {{"--scene-file", pipe}, pipe + ": is a named pipe, not a regular file"},
      {{"--scene-file", big}, big + ": is larger than 64 MiB, more than an input file may be"},
      {{"--scene-file", dir.path().string()}, dir.path().string() + ": is a folder, not a file"},
      {{"--script", pipe}, pipe + ": is a named pipe, not a regular file"},
      {{"--room", "/dev/zero"}, "/dev/zero: is a character device, not a regular file"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // Adds a data folder inside the temporary one to a copy of the case's arguments, so that the
    // run leaves its files there.
    args.insert(args.end(), {"--data-dir", (dir / "data").string()});
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find("rescue-ar: " + c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

namespace {

// Sets an environment variable for a test's life.
struct ScopedEnv {
  std::string name;
  // Empty when the variable was not set at all, which is kept apart from a variable set to an
  // empty string.
  std::optional<std::string> before;
  ScopedEnv(std::string n, const std::string& value) : name(std::move(n)) {
    // The old value is copied into a string, since the pointer from getenv may no longer hold
    // after the setenv below.
    if (const char* v = std::getenv(name.c_str())) before = v;
    setenv(name.c_str(), value.c_str(), 1);
  }
  // Puts the old value back, or removes the variable if there was none. This also happens when a
  // failed ASSERT leaves the test early.
  ~ScopedEnv() {
    if (before)
      setenv(name.c_str(), before->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

}  // namespace

// A settings file that cannot be used is reported and passed over, while a catalogue or template
// that cannot be used ends the run with status 1.
TEST(Runner, SettingsCatalogueAndTemplateFilesAreReadOnlyWhenRegular) {
  TempFolder dir("runner-pipes");
  // A settings file that is a named pipe is reported and the defaults apply.
  TempFolder config("runner-config");
  std::filesystem::create_directories(config.path() / "rescue-ar");
  ASSERT_EQ(::mkfifo((config / "rescue-ar/settings.conf").c_str(), 0600), 0);
  {
    // The object needs a name: an unnamed one would restore the variable at once, before the run.
    // The block around it ends the change before the cases below start.
    const ScopedEnv home("XDG_CONFIG_HOME", config.path().string());
    const Outcome r = run({"--data-dir", (dir / "data").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("error: " + (config / "rescue-ar/settings.conf").string() +
                         ": is a named pipe, not a regular file; the default settings are used"),
              std::string::npos)
        << r.err;
  }

  // Resources whose catalogue is a named pipe, and resources whose scene takes a template file
  // that is one.
  TempFolder pipes("runner-catalogue");
  std::filesystem::create_directories(pipes.path() / "scenes");
  ASSERT_EQ(::mkfifo((pipes / "scenes/catalogue.json").c_str(), 0600), 0);
  TempFolder templates("runner-templates");
  std::filesystem::create_directories(templates.path() / "scenes");
  std::filesystem::create_directories(templates.path() / "templates");
  // The catalogue has a single scene, so that is the one which starts without a --scene flag.
  std::ofstream(templates / "scenes/catalogue.json") << R"({"scenes": [{"name": "spawner", "file": "spawner.json"}]})";
  std::ofstream(templates / "scenes/spawner.json")
      << R"({"nodes": [{"name": "Spawner", "components": [{"type": "Target", "fields": {"spawn": {"template_file": "templates/dot.json"}}}]}]})";
  // The scene file itself is readable; the pipe is met one level deeper, when the template that
  // the scene's field names is read.
  ASSERT_EQ(::mkfifo((templates / "templates/dot.json").c_str(), 0600), 0);
  // Joins the folder, the file and the reason into the expected text, so the full path has to
  // appear in the message.
  const std::pair<std::string, std::string> cases[] = {
      {pipes.path().string(), (pipes / "scenes/catalogue.json: is a named pipe, not a regular file").string()},
      {templates.path().string(), (templates / "templates/dot.json: is a named pipe, not a regular file").string()},
  };
  for (const auto& [resources, message] : cases) {
    // Set anew on each pass and restored at its end, so one case's resources do not carry over to
    // the next.
    const ScopedEnv env("RESCUE_AR_RESOURCES", resources);
    const Outcome r = run({"--data-dir", (dir / "data").string(), "--room", kData + "/rooms/room.json"});
    EXPECT_EQ(r.status, 1) << message;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err << r.out;
  }
}
