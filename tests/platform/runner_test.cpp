// The headless runner: flags, exit status and messages.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/runner/headless.h"

using namespace platform;

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = run_headless(args, out, err);
  return {status, out.str(), err.str()};
}

const std::string kData = RESCUE_AR_TEST_DATA;

}  // namespace

TEST(Runner, RunsTheStartSceneForTheFramesGiven) {
  const Outcome r = run({"--frames", "10"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Loaded scene 'placeholder' (build index 0)"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("ran 10 frames"), std::string::npos) << r.out;
}

TEST(Runner, FrameStepAndSceneFile) {
  const Outcome r = run({"--frames=4", "--dt", "0.25", "--scene-file", kData + "/scenes/second.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(1 s of game time); scene 'second' (build index -1)"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("second update"), std::string::npos);
}

TEST(Runner, FailingHooksAreLoggedAndTheRunCompletes) {
  const Outcome r = run({"--frames", "3", "--scene-file", kData + "/scenes/failing.json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("error: Failing.update failed on 'Trouble': always fails"), std::string::npos) << r.err;
}

TEST(Runner, ABrokenSceneFileNamesTheFileAndThePlace) {
  const Outcome r = run({"--scene-file", kData + "/scenes/broken.json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("broken.json: at /nodes/1/components/0/fields/other: no node at path 'Missing'"),
            std::string::npos)
      << r.err;

  const Outcome missing = run({"--scene-file", kData + "/scenes/none.json"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.json: cannot open"), std::string::npos) << missing.err;
}

TEST(Runner, BadArgumentsAreRefusedWithUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--frames", "-1"}, "--frames takes a whole number"},
      {{"--frames", "ten"}, "--frames takes a whole number"},
      {{"--frames"}, "--frames needs a value"},
      {{"--dt", "0"}, "--dt takes a frame step"},
      {{"--dt", "nan"}, "--dt takes a frame step"},
      {{"--scene", "a", "--scene-file", "b"}, "not both"},
      {{"--colour"}, "unknown argument '--colour'"},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: rescue-ar --headless"), std::string::npos);
  }
  const Outcome unknown_scene = run({"--scene", "nowhere"});
  EXPECT_EQ(unknown_scene.status, 1);
  EXPECT_NE(unknown_scene.err.find("no scene named 'nowhere'"), std::string::npos);
}

TEST(Runner, MakesTheDataFolder) {
  const auto dir = std::filesystem::temp_directory_path() / "rescue-ar-runner-test" / "data";
  std::filesystem::remove_all(dir.parent_path());
  EXPECT_EQ(run({"--data-dir", dir.string()}).status, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  const auto file = dir / "plain-file";
  std::ofstream(file) << "x";
  const Outcome r = run({"--data-dir", file.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot use the data folder"), std::string::npos) << r.err;
  std::filesystem::remove_all(dir.parent_path());
}

TEST(Runner, KeepsThePreferenceStoreInTheDataFolderAcrossRuns) {
  const auto dir = std::filesystem::temp_directory_path() / "rescue-ar-runner-store";
  std::filesystem::remove_all(dir);
  const std::vector<std::string> args = {"--data-dir", dir.string(), "--scene-file", kData + "/scenes/run_counter.json"};
  const Outcome first = run(args);
  EXPECT_NE(first.err.find("info: run 1"), std::string::npos) << first.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "preferences.sqlite"));
  const Outcome second = run(args);
  EXPECT_NE(second.err.find("info: run 2"), std::string::npos) << second.err;
  std::filesystem::remove_all(dir);
}

TEST(Runner, TheExecutableRunsHeadless) {
  const auto out = std::filesystem::temp_directory_path() / "rescue-ar-runner-exe.txt";
  const std::string command = std::string("'") + RESCUE_AR_BINARY + "' --headless --frames 10 >'" + out.string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("ran 10 frames"), std::string::npos) << text.str();
  const std::string windowless = std::string("'") + RESCUE_AR_BINARY + "' >/dev/null 2>&1";
  EXPECT_NE(std::system(windowless.c_str()), 0);
  std::filesystem::remove(out);
}
