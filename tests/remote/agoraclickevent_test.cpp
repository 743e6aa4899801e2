// The cast screens' switches: the set of the layout shown (landscape first), the first active
// scenario, each operation's nodes, the house's second camera in landscape only, and named nodes
// that are missing.

#include "remote/agoraclickevent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "instruction_probe.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// The order matters as well as the names: it is the order in which an active scenario is looked
// for, wall before carsingle before cardouble before housesimulation.
const char* const kScenarios[] = {"wall", "carsingle", "cardouble", "housesimulation"};

// One layout's nodes under its root: canvases, scenario roots, the audience canvas, the
// controller's node and the animators, all named as their fields.
std::string layout(const std::string& root, const std::string& prefix, bool active) {
  std::string children;
  // Adds one child to the JSON list with its prefix and its own active flag, putting a comma
  // before all but the first.
  const auto node = [&](const std::string& name, bool on, const std::string& components = "") {
    children += std::string(children.empty() ? "" : ",") + R"({"name": ")" + prefix + name + R"(", "active": )" +
                (on ? "true" : "false") + (components.empty() ? "" : R"(, "components": [)" + components + "]") + "}";
  };
  // The starting state has the wall scenario chosen and its canvas shown, the menu, audience
  // canvas and controller off, and a probe on each animator node to count its replays.
  node("agora_canvas", false);
  for (const char* s : kScenarios) {
    node(std::string(s) + "_canvas", std::string(s) == "wall");
    node(s, std::string(s) == "wall");
    node(std::string(s) + "_animi", true, R"({"type": "InstructionProbe"})");
  }
  node("audience_canvas", false);
  node("GameController", false);
  return R"({"name": ")" + root + R"(", "active": )" + (active ? "true" : "false") + R"(, "children": [)" + children + "]}";
}

// Each entry points a field at the node of the same name, such as "p_wall": "P/p_wall". The
// leading comma lets the text follow straight after the two root fields.
std::string fields(const std::string& root, const std::string& prefix) {
  std::string out;
  const auto field = [&](const std::string& name) {
    out += ",\"" + prefix + name + "\": \"" + root + "/" + prefix + name + "\"";
  };
  field("agora_canvas");
  for (const char* s : kScenarios) {
    field(std::string(s) + "_canvas");
    field(s);
    field(std::string(s) + "_animi");
  }
  field("audience_canvas");
  field("GameController");
  return out;
}

// A test may call open() again to reload the scene, which restores the starting flags and sets the
// replay counts back to zero. The helpers therefore look up nodes and components at each call and
// keep no references across a reload.
struct Screens : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();

  void SetUp() override { open(true, true); }
  void open(bool landscape, bool portrait, const std::string& leave_out = "") {
    std::string named;
    // The operations switch the child named "Child" and leave the named node itself active. The
    // children start as they are with the cast menu closed: back, cast and newcamera on,
    // maincamera and back_agora off.
    for (const char* name : {"maincamera", "newcamera", "back", "back_agora", "cast"})
      if (name != leave_out)
        named += std::string(",") + R"({"name": ")" + name + R"(", "children": [{"name": "Child", "active": )" +
                 (std::string(name) == "back" || std::string(name) == "cast" || std::string(name) == "newcamera" ? "true"
                                                                                                                 : "false") +
                 "}]}";
    phone.open_scene_json(R"({"nodes": [)" + layout("L", "", landscape) + "," + layout("P", "p_", portrait) + named +
                          R"(, {"name": "Screens", "components": [{"type": "agoraclickevent", "fields": {
                               "landscape": "L", "potrait": "P")" +
                          fields("L", "") + fields("P", "p_") + "}}]}]}");
    sim.step();
  }
  agoraclickevent& screens() { return phone.component<agoraclickevent>("Screens"); }
  // Reads the node's own flag, not whether it is visible, so a change under a hidden layout would
  // be noticed too.
  bool on(const std::string& path) { return phone.node(path).active_self(); }
  void set(const std::string& path, bool active) { phone.node(path).set_active(active); }
  int replays(const std::string& path) { return phone.component<InstructionProbe>(path).replays; }
};

TEST_F(Screens, EachOperationActsOnTheLandscapeSetFirstThenThePortraitOne) {
  struct Case {
    bool landscape, portrait;
    const char* acted_on;
  };
  // With both layouts on, landscape wins and portrait must stay untouched; portrait is used only
  // when landscape is off. The empty string stands for no layout, where no node may change.
  for (const Case c : {Case{true, true, "L"}, Case{false, true, "P"}, Case{true, false, "L"}, Case{false, false, ""}}) {
    SCOPED_TRACE(std::string("landscape ") + (c.landscape ? "on" : "off") + ", portrait " + (c.portrait ? "on" : "off"));
    open(c.landscape, c.portrait);
    screens().For_audience();
    // Wrapped in std::string because comparing two const char pointers would compare addresses,
    // not text.
    EXPECT_EQ(on("L/audience_canvas"), std::string(c.acted_on) == "L");
    EXPECT_EQ(on("P/p_audience_canvas"), std::string(c.acted_on) == "P");
    screens().Wall_click_agora();
    EXPECT_EQ(on("L/agora_canvas"), std::string(c.acted_on) == "L");
    EXPECT_EQ(on("P/p_agora_canvas"), std::string(c.acted_on) == "P");
    EXPECT_EQ(on("maincamera/Child"), *c.acted_on != '\0') << "nothing at all without a layout";
  }
}

TEST_F(Screens, TheFirstActiveScenarioInTheOrderWallSingleDoubleHouseIsTheOneShared) {
  struct Case {
    std::vector<std::string> active;
    std::string shared;
  };
  // With housesimulation and cardouble both active, for example, cardouble is shared because it is
  // checked first; the order in this list has no influence.
  const Case cases[] = {{{"wall", "carsingle"}, "wall"},
                        {{"carsingle", "housesimulation"}, "carsingle"},
                        {{"housesimulation", "cardouble"}, "cardouble"},
                        {{"housesimulation"}, "housesimulation"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shared);
    open(true, true);
    // All four canvases are switched off and the menu on beforehand, so what is found afterwards
    // is the doing of For_brodcast and not the starting state.
    for (const char* s : kScenarios) {
      set(std::string("L/") + s, std::find(c.active.begin(), c.active.end(), s) != c.active.end());
      set(std::string("L/") + s + "_canvas", false);
    }
    set("L/agora_canvas", true);
    screens().For_brodcast();
    for (const char* s : kScenarios) {
      EXPECT_EQ(on(std::string("L/") + s + "_canvas"), c.shared == s) << s;
      // The scene was reloaded for this case, so exactly one replay is due on the shared scenario
      // and none on the others.
      EXPECT_EQ(replays(std::string("L/") + s + "_animi"), c.shared == s ? 1 : 0) << s;
    }
    EXPECT_FALSE(on("L/agora_canvas"));
    EXPECT_TRUE(on("maincamera/Child"));
  }
  // With no scenario root active there is nothing to share or return to, so both calls must leave
  // the open menu and the camera as they were.
  for (const char* s : kScenarios) set(std::string("L/") + s, false);
  set("L/agora_canvas", true);
  set("maincamera/Child", false);
  screens().For_brodcast();
  screens().exit_agora_maincanvas();
  EXPECT_TRUE(on("L/agora_canvas")) << "no scenario: neither does anything";
  EXPECT_FALSE(on("maincamera/Child"));
}

TEST_F(Screens, BroadcastingTheHouseInLandscapeHidesTheSecondCameraAndInPortraitNot) {
  for (const bool landscape : {true, false}) {
    open(landscape, !landscape);
    const std::string root = landscape ? "L/" : "P/p_";
    // The wall is active at first; choosing the house turns it off, without which the broadcast
    // would take the wall as the first active scenario.
    screens().house_click();
    EXPECT_TRUE(on(root + "housesimulation"));
    EXPECT_FALSE(on(root + "wall"));
    screens().For_brodcast();
    // The second camera's child starts on, so in portrait it has merely been left alone.
    EXPECT_EQ(on("newcamera/Child"), !landscape) << (landscape ? "landscape" : "portrait");
  }
}

TEST_F(Screens, TheScenarioChoiceShowsOneRootOfTheSetShown) {
  // The wall is on in both sets at the start, so the landscape wall going off and the portrait one
  // staying on tell the two sets apart.
  screens().cardouble_click();
  EXPECT_TRUE(on("L/cardouble"));
  for (const char* s : {"wall", "carsingle", "housesimulation"}) EXPECT_FALSE(on(std::string("L/") + s)) << s;
  EXPECT_TRUE(on("P/p_wall")) << "the portrait set is never touched while landscape is shown";
  EXPECT_FALSE(on("P/p_cardouble"));
}

TEST_F(Screens, TheCastMenuOpensAndClosesWithItsBackAndCastButtons) {
  // A scenario other than the initial wall is chosen, so that the canvas coming back later must
  // have been picked by the active root.
  screens().carsingle_click();
  screens().Wall_click_agora();
  EXPECT_TRUE(on("L/agora_canvas"));
  EXPECT_TRUE(on("L/GameController"));
  EXPECT_TRUE(on("maincamera/Child"));
  EXPECT_TRUE(on("back_agora/Child"));
  EXPECT_FALSE(on("back/Child"));
  EXPECT_FALSE(on("cast/Child"));
  for (const char* s : kScenarios) EXPECT_FALSE(on(std::string("L/") + s + "_canvas")) << s;

  // The menu is closed, opened and closed again: two closings, hence two replays, while opening
  // adds none.
  screens().exit_agora_maincanvas();
  screens().Wall_click_agora();
  screens().exit_agora_maincanvas();
  EXPECT_TRUE(on("L/carsingle_canvas"));
  EXPECT_EQ(replays("L/carsingle_animi"), 2) << "the instruction animation again each time";
  EXPECT_FALSE(on("L/GameController"));
  EXPECT_FALSE(on("L/agora_canvas"));
  EXPECT_FALSE(on("back_agora/Child"));
  EXPECT_TRUE(on("back/Child"));
  EXPECT_TRUE(on("cast/Child"));
}

// The wall's canvas is switched on by hand before the exit, since opening the menu had hidden it;
// otherwise its being off afterwards would prove nothing.
TEST_F(Screens, LeavingABroadcastShowsTheMenuAndHidesOnlyTheWallsCanvas) {
  screens().carsingle_click();
  screens().Wall_click_agora();
  screens().For_brodcast();
  ASSERT_TRUE(on("L/carsingle_canvas"));
  set("L/wall_canvas", true);
  screens().exit_agora_brodcast();
  EXPECT_TRUE(on("L/agora_canvas"));
  EXPECT_FALSE(on("L/wall_canvas"));
  EXPECT_TRUE(on("L/carsingle_canvas")) << "whichever scenario was shared";
  EXPECT_FALSE(on("maincamera/Child"));

  // From the menu the audience screen replaces it, and the exit swaps the two back.
  screens().For_audience();
  EXPECT_TRUE(on("L/audience_canvas"));
  EXPECT_FALSE(on("L/agora_canvas"));
  screens().exit_agora_audience();
  EXPECT_TRUE(on("L/agora_canvas"));
  EXPECT_FALSE(on("L/audience_canvas"));
}

TEST_F(Screens, WatchingHidesTheRestOfTheLayoutAndItsExitShowsExactlyThatAgain) {
  screens().Wall_click_agora();
  set("L/cardouble_canvas", true);
  set("L/wall_animi", false);
  // Two flags were just changed from what the menu leaves: a canvas of a scenario not chosen is on
  // and the wall's animator is off. An exit that restored fixed defaults, or turned everything on,
  // would differ from this snapshot.
  std::vector<std::pair<std::string, bool>> before;
  for (const auto& child : phone.node("L").children()) before.emplace_back(child->name(), child->active_self());

  screens().For_audience();
  for (const auto& child : phone.node("L").children()) {
    // The wall's root stays because it is the active scenario; the other roots were off already.
    const bool kept = child->name() == "audience_canvas" || child->name() == "wall";
    EXPECT_EQ(child->active_self(), kept) << child->name() << ": the audience screen and the scenario's root only";
  }
  screens().exit_agora_audience();
  // The menu must be on and the audience canvas off whatever they were; the rest must match the
  // snapshot, so cardouble_canvas returns on and wall_animi stays off.
  for (const auto& [name, was] : before)
    EXPECT_EQ(on("L/" + name), name == "agora_canvas" || (was && name != "audience_canvas")) << name;
}

TEST_F(Screens, ANamedNodeThatIsMissingOrHiddenSkipsItsStepOnly) {
  // One node is absent altogether and "cast" is made inactive itself, with its child still on.
  // Both lookups come back empty, and the steps for the other nodes must still run.
  open(true, true, "back");
  set("cast", false);
  screens().Wall_click_agora();
  EXPECT_TRUE(on("L/agora_canvas"));
  EXPECT_TRUE(on("back_agora/Child"));
  EXPECT_TRUE(on("cast/Child")) << "an inactive node is not found";
  EXPECT_FALSE(on("L/wall_canvas"));
}

TEST_F(Screens, AnAnimatorWithoutTheReplayIsAClearFailure) {
  // The field is pointed at the agoraclickevent component itself, which exists but has no
  // "againanim" handler, so the replay fails at the call and not on an empty reference.
  phone.component<agoraclickevent>("Screens").wall_animi = &phone.component<agoraclickevent>("Screens");
  screens().Wall_click_agora();
  try {
    screens().exit_agora_maincanvas();
    ADD_FAILURE() << "replayed";
  } catch (const Failure& e) {
    EXPECT_NE(std::string(e.what()).find("has no handler \"againanim\""), std::string::npos) << e.what();
  }
  // Opening the menu had hidden this canvas, so finding it on shows that the exit had already
  // restored it when the replay threw.
  EXPECT_TRUE(on("L/wall_canvas")) << "the steps before it are done";
}

}  // namespace
