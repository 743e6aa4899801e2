// Scene loads: by name or build index, at the end of the frame, logged; unknown targets and bad
// files leave the current scene; nodes kept across loads survive.

#include <gtest/gtest.h>

#include <fstream>

#include "engine_test_types.h"
#include "platform/core/scene.h"
#include "platform/sim/sim.h"
#include "platform/sim/temp_folder.h"

using namespace platform;

namespace {

// The starting scene "first" is open and has run one frame before each test body begins, so its
// hooks have already logged. Member order matters: `phone` refers into `sim` and `scenes` into the
// phone's app, so `sim` must be declared first.
struct SceneManagerTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone("phone", {.resources = RESCUE_AR_TEST_DATA});
  SceneManager& scenes = phone.app().scenes();
  void SetUp() override {
    phone.open_scene(0);
    sim.step();
  }
};

}  // namespace

TEST_F(SceneManagerTest, ALoadTakesEffectAtTheEndOfTheFrameAndIsLogged) {
  scenes.load("second");
  EXPECT_EQ(phone.scene_name(), "first");
  sim.step();
  EXPECT_EQ(phone.scene_name(), "second");
  EXPECT_EQ(scenes.current().build_index(), 1);
  EXPECT_TRUE(phone.logged("Loaded scene 'second' (build index 1)"));
  // The step that brings in the new scene also runs the destroy hooks of the old one.
  EXPECT_TRUE(phone.logged("local destroy"));
  // The load runs the new scene's creation and enable hooks; its first frame is the next one.
  EXPECT_TRUE(phone.logged("second created"));
  EXPECT_TRUE(phone.logged("second enable"));
  EXPECT_FALSE(phone.logged("second first frame"));
  sim.step();
  EXPECT_TRUE(phone.logged("second first frame"));

  scenes.load(0);
  sim.step();
  EXPECT_EQ(phone.scene_name(), "first");
  EXPECT_TRUE(phone.logged("Loaded scene 'first' (build index 0)"));
}

TEST_F(SceneManagerTest, NameAndIndexAreDistinct) {
  // A string is looked up as a name even when it reads as a number: "1" finds the scene of that
  // name at build index 3, while the number 1 would give "second".
  scenes.load("1");
  sim.step();
  EXPECT_EQ(phone.scene_name(), "1");
  EXPECT_EQ(scenes.current().build_index(), 3);
}

TEST_F(SceneManagerTest, UnknownTargetsAreLoggedAndTheSceneStays) {
  // Names match by case, so "First" does not find "first". Four scenes make 0 to 3 the valid
  // indexes. Both requests fall in one frame, and each gets its own error.
  scenes.load("First");
  scenes.load(9);
  sim.step();
  EXPECT_EQ(phone.scene_name(), "first");
  EXPECT_TRUE(phone.logged(LogLevel::error, "Scene 'First' cannot be loaded: it is not in the scene catalogue"));
  EXPECT_TRUE(phone.logged(LogLevel::error, "There is no scene at build index 9 (the catalogue has 4)"));
  // Without a destroy line, the current scene cannot have been torn down before the target was
  // rejected.
  EXPECT_FALSE(phone.logged("local destroy"));
}

TEST_F(SceneManagerTest, ABadSceneFileIsRefusedWholeAndTheSceneStays) {
  scenes.load("broken");
  // The load is refused at the end of the first frame; the second runs after the refusal.
  sim.step(2);
  EXPECT_EQ(phone.scene_name(), "first");
  EXPECT_TRUE(phone.logged(LogLevel::error, "Scene 'broken' (build index 2) was not loaded:"));
  EXPECT_TRUE(phone.logged(LogLevel::error, "broken.json: at /nodes/1/components/0/fields/other: no node at path 'Missing'"));
  EXPECT_FALSE(phone.logged("half created"));
  EXPECT_TRUE(phone.logged("local update"));
}

TEST_F(SceneManagerTest, AKeptNodeSurvivesLoadsAndKeepsRunning) {
  Node& keeper = phone.node("Keeper");
  // The node is moved over, not rebuilt, so `keeper` stays valid after the load and its address
  // can be compared below.
  phone.app().keep_across_loads(keeper);
  scenes.load("second");
  sim.step(2);
  EXPECT_EQ(phone.try_node("Local"), nullptr);
  EXPECT_EQ(phone.try_node("Keeper"), &keeper);
  EXPECT_FALSE(phone.logged("keeper destroy"));
  // Clearing the log means the update lines below can come only from a frame after the load.
  phone.log().clear();
  sim.step();
  EXPECT_TRUE(phone.logged("keeper update"));
  EXPECT_TRUE(phone.logged("second update"));
}

TEST_F(SceneManagerTest, OpeningFromCodeRefusesUnknownScenes) {
  // Outside a guard an open throws to its caller: `Failure` for a target that is not in the
  // catalogue, `FileError` for a listed scene whose file is bad.
  EXPECT_THROW(phone.open_scene("nope"), Failure);
  EXPECT_THROW(phone.open_scene(7), Failure);
  EXPECT_THROW(phone.open_scene("broken"), FileError);
  EXPECT_EQ(phone.scene_name(), "first");
}

// App code (anything inside a guard) may be a behaviour of the scene that goes: its opens read the
// scene at once, with the errors of an open, and replace the current one at the end of the frame.
TEST_F(SceneManagerTest, OpeningFromAppCodeReadsAtOnceAndReplacesAtTheEndOfTheFrame) {
  App& app = phone.app();
  // `guarded` catches the exception, logs it under the given label and returns false. The file is
  // read inside `open`, so nothing is left pending.
  EXPECT_FALSE(app.guarded(nullptr, "open", [&] { scenes.open("broken"); }));
  EXPECT_TRUE(phone.logged(LogLevel::error, "open failed: ") && phone.logged(LogLevel::error, "broken.json: at /nodes/1"));
  EXPECT_FALSE(scenes.load_pending());

  EXPECT_TRUE(app.guarded(nullptr, "open", [&] { scenes.open("second"); }));
  EXPECT_EQ(phone.scene_name(), "first");
  EXPECT_TRUE(scenes.load_pending());
  EXPECT_FALSE(phone.logged("second created")) << "nothing of the waiting scene runs";
  sim.step();
  EXPECT_EQ(phone.scene_name(), "second");
  EXPECT_TRUE(phone.logged("local update")) << "the frame ran in the old scene";
}

TEST_F(SceneManagerTest, AQuitAskedForInTheSameFrameAsALoadWins) {
  App& app = phone.app();
  // The load is asked for first, yet the quit at the end of the frame drops it.
  app.guarded(nullptr, "both", [&] {
    scenes.load("second");
    app.quit();
    EXPECT_FALSE(app.has_quit()) << "a request from app code";
  });
  sim.step();
  EXPECT_TRUE(app.has_quit());
  EXPECT_FALSE(phone.logged("Loaded scene 'second'"));
  EXPECT_TRUE(phone.logged("local quit"));
  // Once the app has quit, a load is refused on the spot with a warning, so no step is needed.
  scenes.load("second");
  EXPECT_TRUE(phone.logged(LogLevel::warning, "Scene 'second' is not opened: the app is quitting"));
}

// Each text is written to c.json, so an entry that names c.json points to an existing file. That
// lets the duplicate case get past the file check to the name check. The empty name is reported
// although x.json is absent too.
TEST(Catalogue, RefusesMalformedFiles) {
  const TempFolder dir("catalogue");
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"scenes": [{"name": "a", "file": "missing.json"}]})", "at /scenes/0/file: no scene file"},
      {R"({"scenes": [{"name": "", "file": "x.json"}]})", "at /scenes/0/name"},
      {R"({"scenes": [{"name": "a", "file": "c.json"}, {"name": "a", "file": "c.json"}]})",
       "at /scenes/1/name: scene 'a' is listed twice"},
      {R"({"scenes": {}})", "at /scenes: expected an array"},
      {R"({"scene": []})", "at /scene: unknown key"},
      {R"([1, 2)", "line 1, column"},
  };
  for (const auto& c : cases) {
    const auto file = dir / "c.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // `load` reads it.
    std::ofstream(file) << c.text;
    try {
      Catalogue::load(file);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}
