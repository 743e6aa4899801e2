// The timed panels: a scenario canvas's instruction animation and its replay, the house
// instruction, the icon that gives way to the place button, the tagged canvas groups and the
// one-shot removals.

#include <gtest/gtest.h>

#include "shell/animation_ui.h"
#include "shell/destroyonce.h"
#include "shell/dissablecanvas.h"
#include "shell/instructionanimation.h"
#include "shell/newdestroy.h"
#include "shell_fixture.h"

using namespace platform;

namespace {

// These are roots without enclosing brackets, because open() places them in the node array after
// the preference manager. Animation starts hidden and Instruction shown, so a test can tell what
// the panel itself changed. Spare bears the same tag as Cone but is inactive, to show which nodes
// a search by tag reaches.
const char* const kCanvasScene = R"(
  {"name": "UI", "children": [
    {"name": "Phone", "active": false}, {"name": "PlaceButton", "active": false}, {"name": "Animation", "active": false},
    {"name": "Reset", "active": false}, {"name": "Instruction"}, {"name": "ResetObject", "active": false}]},
  {"name": "Model", "tag": "obstacle"}, {"name": "Cone", "tag": "up"}, {"name": "Spare", "tag": "up", "active": false},
  {"name": "Panel", "components": [{"type": "animation_ui", "fields": {
    "phoneanimation": "UI/Phone", "placebutton": "UI/PlaceButton", "animationui": "UI/Animation",
    "reset": "UI/Reset", "instruction": "UI/Instruction", "resetobject": "UI/ResetObject"}}]})";

// These four always switch together, opposite to the animation. UI/Instruction is left out because
// it follows another rule: it stays shown after the first run and hidden after a replay.
const char* const kControls[] = {"UI/Phone", "UI/Reset", "UI/PlaceButton", "UI/ResetObject"};

}  // namespace

struct Panels : ShellTest {
  // Which of the animation and the four controls show.
  void expect_animation_only(bool animation, const char* note = "") {
    SCOPED_TRACE(note);
    EXPECT_EQ(active("UI/Animation"), animation);
    for (const char* c : kControls) EXPECT_EQ(active(c), !animation) << c;
  }
};

// open() has already run the frame in which the wait begins. At 0.1 s a frame, 49 more frames
// leave it pending and the 50th ends it.
TEST_F(Panels, TheAnimationGivesWayToTheControlsAfterFiveSeconds) {
  open(kCanvasScene);
  expect_animation_only(true);
  sim.step_seconds(4.9);
  expect_animation_only(true);
  sim.step();
  expect_animation_only(false);
  EXPECT_TRUE(active("UI/Instruction"));
}

// Two waits overlap: the first runs from 0 to 5 s and the replay's from 3 to 8 s. The steps land
// on 3.0, 5.0, 7.9 and 8.0 s, so each end is seen on its own frame.
TEST_F(Panels, AgainanimAtThreeSecondsReplaysWithoutCancellingTheFirstWait) {
  open(kCanvasScene);
  sim.step_seconds(3.0);
  get<animation_ui>("Panel").againanim();
  expect_animation_only(true);
  EXPECT_FALSE(active("UI/Instruction"));
  sim.step_seconds(2.0);
  expect_animation_only(false, "the first sequence still ends at 5 s");
  sim.step_seconds(2.9);
  expect_animation_only(false);
  // The first end has already hidden the animation, so it is shown again by hand; otherwise the
  // second end would change nothing that could be seen.
  phone.node("UI/Animation").set_active(true);
  sim.step();
  expect_animation_only(false, "the second ends at 8 s with the same result");
  EXPECT_FALSE(active("UI/Instruction")) << "the instruction stays hidden after a replay";
}

TEST_F(Panels, DestroyRemovesTheActiveUpAndObstacleNodes) {
  open(kCanvasScene);
  get<animation_ui>("Panel").destroy();
  // The lookups come a frame after the call, when the removal has taken effect.
  sim.step();
  EXPECT_EQ(phone.try_node("Model"), nullptr);
  EXPECT_EQ(phone.try_node("Cone"), nullptr);
  EXPECT_NE(phone.try_node("Spare"), nullptr) << "inactive nodes are not found";
}

// Reset is authored shown and the other nodes hidden, so every one of them has to change or be
// switched by the panel for the checks to hold. The five seconds are counted from the call to
// instruction().
TEST_F(Panels, TheHouseInstructionRevealsItsNodes) {
  open(R"({"name": "House", "children": [
      {"name": "Pipe", "active": false}, {"name": "Extinguisher", "active": false}, {"name": "Back", "active": false},
      {"name": "Animation", "active": false}, {"name": "Reset"}, {"name": "Marker", "active": false}]},
    {"name": "Panel", "components": [{"type": "instructionanimation", "fields": {
      "waterpipe": "House/Pipe", "fireextinguisher": "House/Extinguisher", "fireback": "House/Back",
      "animationui": "House/Animation", "reset": "House/Reset", "marker": "House/Marker"}}]})");
  get<instructionanimation>("Panel").instruction();
  EXPECT_TRUE(active("House/Animation"));
  sim.step_seconds(4.9);
  EXPECT_FALSE(active("House/Pipe"));
  sim.step();
  EXPECT_FALSE(active("House/Animation"));
  EXPECT_FALSE(active("House/Reset"));
  for (const char* n : {"House/Pipe", "House/Extinguisher", "House/Back", "House/Marker"}) EXPECT_TRUE(active(n)) << n;
}

// The presses come at 0 and 2 s, and each starts a wait of its own. The second does not push back
// the first: the button appears at 2.0 + 2.9 + 0.1 = 5 s, not at 7 s.
TEST_F(Panels, TheIconGivesWayToThePlaceButtonFiveSecondsAfterTheFirstPress) {
  open(R"({"name": "Icon", "active": false}, {"name": "PlaceButton"},
    {"name": "Old", "tag": "of"},
    {"name": "Panel", "components": [{"type": "destroyonce", "fields": {"animatedIcon": "Icon", "placebutton": "PlaceButton"}}]})");
  // The scene authors PlaceButton as shown, so the component is what hid it.
  EXPECT_FALSE(active("PlaceButton")) << "hidden from the first frame";
  destroyonce& icon = get<destroyonce>("Panel");
  icon.activate();
  EXPECT_TRUE(active("Icon"));
  sim.step_seconds(2.0);
  icon.activate();
  sim.step_seconds(2.9);
  EXPECT_FALSE(active("PlaceButton"));
  sim.step();
  EXPECT_TRUE(active("PlaceButton"));
  EXPECT_FALSE(active("Icon"));
  sim.step();
  EXPECT_EQ(phone.try_node("Old"), nullptr);
  // This node is added at 5.1 s, after the first wait has ended, so only the second end, at 7 s,
  // can remove it. The step that follows reaches 7.1 s.
  phone.add_node("Later").set_tag("of");
  sim.step_seconds(2.0);
  EXPECT_EQ(phone.try_node("Later"), nullptr) << "what bears the tag at the second end goes then";
}

// Two starts hidden, so click2 would give itself away if it showed its own group. Three and
// ThreeToo share a tag, to check that a handler reaches the whole group and not just one node.
TEST_F(Panels, EachGroupHandlerHidesTheOtherTwoAndNeverShowsItsOwn) {
  open(R"({"name": "One", "tag": "cn1"}, {"name": "Two", "tag": "cn2", "active": false}, {"name": "Three", "tag": "cn3"},
    {"name": "ThreeToo", "tag": "cn3"}, {"name": "Model"},
    {"name": "Panel", "components": [{"type": "dissablecanvas", "fields": {"model": "Model"}}]})");
  dissablecanvas& groups = get<dissablecanvas>("Panel");
  groups.click2();
  EXPECT_FALSE(active("One"));
  EXPECT_FALSE(active("Two")) << "stays hidden";
  EXPECT_FALSE(active("Three"));
  EXPECT_FALSE(active("ThreeToo"));
  // No handler shows a group again, so the test does it by hand before the next call; a group
  // still hidden from the last one would prove nothing.
  phone.node("One").set_active(true);
  phone.node("Two").set_active(true);
  groups.click3();
  EXPECT_FALSE(active("One"));
  EXPECT_FALSE(active("Two"));
  phone.node("Two").set_active(true);
  phone.node("Three").set_active(true);
  groups.click1();
  EXPECT_FALSE(active("Two"));
  EXPECT_FALSE(active("Three"));
  groups.click();
  sim.step();
  EXPECT_EQ(phone.try_node("Model"), nullptr);
}

// The first call runs with no node tagged Done, so restoring the scale does not depend on there
// being something to remove. The scale is read straight after the call, while the removal is
// checked a frame later.
TEST_F(Panels, NewdestroyRemovesDoneAndRestoresOk) {
  open(R"({"name": "Small", "tag": "ok", "scale": [0, 0, 0]}, {"name": "Hidden", "tag": "ok", "active": false, "scale": [0, 0, 0]},
    {"name": "Panel", "components": [{"type": "newdestroy"}]})");
  get<newdestroy>("Panel").destroy();
  EXPECT_EQ(phone.node("Small").transform().local_scale(), Vec3(1.0f));
  EXPECT_EQ(phone.node("Hidden").transform().local_scale(), Vec3(0.0f)) << "inactive nodes are not found";
  phone.add_node("Finished").set_tag("Done");
  get<newdestroy>("Panel").destroy();
  sim.step();
  EXPECT_EQ(phone.try_node("Finished"), nullptr);
}
