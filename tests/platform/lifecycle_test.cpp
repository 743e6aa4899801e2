// Hook order: creation before any first frame, enable/disable on activity changes, destroy at
// the end of the frame, pause, resume and quit; failures inside hooks are contained.

#include <gtest/gtest.h>

#include "engine_test_types.h"
#include "platform/core/scene.h"
#include "platform/sim/sim.h"

using namespace platform;
using enginetest::Counted;
using enginetest::Probe;
using enginetest::Target;

namespace {

// The lines the probes wrote, in order.
std::vector<std::string> probe_lines(const Sim::Phone& phone) {
  // A line is kept when it starts with one lower-case letter and a space, as in "a update". Probes
  // therefore need one-letter labels to be seen here; a longer one such as "late" is left out.
  std::vector<std::string> out;
  for (auto& l : phone.lines())
    if (l.size() > 2 && l[1] == ' ' && l[0] >= 'a' && l[0] <= 'z') out.push_back(l);
  return out;
}

// A and B are active from the start and C is not, so the tests can tell what an inactive node
// misses. The labels are single letters so that probe_lines finds them.
const char* kTwoProbes = R"({
  "nodes": [
    {"name": "A", "components": [{"type": "Probe", "fields": {"label": "a"}}]},
    {"name": "B", "components": [{"type": "Probe", "fields": {"label": "b"}}]},
    {"name": "C", "active": false, "components": [{"type": "Probe", "fields": {"label": "c"}}]}
  ]
})";

}  // namespace

// Within a frame the hooks go phase by phase, not node by node: both probes are created before
// either is enabled, and so on to the after-update. A first-frame hook can thus rely on every
// active component having been created.
TEST(Lifecycle, CreationHooksOfASceneRunBeforeAnyFirstFrame) {
  Sim sim;
  auto& phone = sim.add_phone();
  phone.open_scene_json(kTwoProbes);
  // Opening the scene only builds it. The creation hooks wait for the frame too.
  EXPECT_TRUE(probe_lines(phone).empty()) << "no hook runs before the first frame";
  sim.step();
  const std::vector<std::string> expected = {"a created",     "b created",     "a enable",        "b enable",
                                             "a first frame", "b first frame", "a update",        "b update",
                                             "a after update", "b after update"};
  EXPECT_EQ(probe_lines(phone), expected);
}

TEST(Lifecycle, NodeActivatedLaterGetsItsHooksInTheNextFrame) {
  Sim sim;
  auto& phone = sim.add_phone();
  phone.open_scene_json(kTwoProbes);
  sim.step(2);
  phone.log().clear();

  phone.node("C").set_active(true);
  sim.step();
  // C first catches up on creation, enabling and its first frame, all before the first update of
  // A. From then on it takes its place in tree order, with its update after B's.
  const std::vector<std::string> expected = {"c created", "c enable", "c first frame", "a update", "b update",
                                             "c update",  "a after update", "b after update", "c after update"};
  EXPECT_EQ(probe_lines(phone), expected);

  phone.log().clear();
  // One full round of off and on, with a frame after each switch. Only the enable and disable
  // hooks repeat; creation and first frame belong to the component's whole life.
  phone.node("C").set_active(false);
  sim.step();
  phone.node("C").set_active(true);
  sim.step();
  const auto lines = probe_lines(phone);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "c disable"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "c enable"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "c created"), 0) << "creation runs once";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "c first frame"), 0) << "first frame runs once";
}

// active_self is the node's own flag, active_in_hierarchy also depends on its parents. Switching
// the root off changes the second at once and leaves the first alone. The child's component is
// disabled by this, not destroyed.
TEST(Lifecycle, ParentDeactivationDisablesTheWholeSubtree) {
  Sim sim;
  auto& phone = sim.add_phone();
  Node& root = phone.add_node("Root");
  Node& child = phone.add_node("Child", &root);
  child.add_component<Probe>().label = "c";
  sim.step();
  root.set_active(false);
  EXPECT_FALSE(child.active_in_hierarchy());
  EXPECT_TRUE(child.active_self());
  sim.step();
  EXPECT_TRUE(phone.logged("c disable"));
  EXPECT_FALSE(phone.logged("c destroy"));
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  Sim sim;
  auto& phone = sim.add_phone();
  Node& node = phone.add_node("Doomed");
  node.set_tag("doomed");
  auto& probe = node.add_component<Probe>();
  probe.label = "d";
  sim.step();

  // Handles observe without keeping the target alive. After the next step the plain references
  // node and probe no longer refer to anything, so everything below goes through the handles or
  // the log.
  Handle<Node> handle(node);
  Handle<Probe> probe_handle(probe);
  phone.app().destroy(node);
  EXPECT_TRUE(handle) << "still there until the end of the frame";
  EXPECT_EQ(phone.app().find_with_tag("doomed"), &node);
  sim.step();

  EXPECT_FALSE(handle);
  EXPECT_FALSE(probe_handle);
  EXPECT_TRUE(handle == nullptr);
  EXPECT_EQ(phone.app().find_with_tag("doomed"), nullptr);
  EXPECT_THROW(handle->name(), EmptyReference);
  const auto lines = probe_lines(phone);
  const auto disable = std::find(lines.begin(), lines.end(), "d disable");
  const auto destroy = std::find(lines.begin(), lines.end(), "d destroy");
  ASSERT_NE(disable, lines.end());
  ASSERT_NE(destroy, lines.end());
  // Disable comes before destroy, so a component gets the chance to undo what it did when enabled.
  // Both come after the updates of that frame.
  EXPECT_LT(disable, destroy);
  EXPECT_EQ(lines.back(), "d destroy") << "the frame's updates ran before the node went";
}

// The node reference stays usable after the step, unlike when the node itself is destroyed; only
// the component's handle turns empty.
TEST(Lifecycle, DestroyingAComponentLeavesTheNode) {
  Sim sim;
  auto& phone = sim.add_phone();
  Node& node = phone.add_node("N");
  auto& probe = node.add_component<Probe>();
  probe.label = "p";
  sim.step();
  Handle<Probe> h(probe);
  phone.app().destroy(probe);
  sim.step();
  EXPECT_FALSE(h);
  EXPECT_TRUE(phone.logged("p destroy"));
  EXPECT_EQ(node.components().size(), 0u);
}

// No frame runs after the log is cleared, so these hooks are called directly by set_paused and
// quit. Pausing twice reports once. On quitting, all components hear the quit first; then each one
// is disabled and destroyed before the next is touched.
TEST(Lifecycle, PauseResumeAndQuitReachActiveBehaviours) {
  Sim sim;
  auto& phone = sim.add_phone();
  phone.open_scene_json(kTwoProbes);
  sim.step();
  phone.log().clear();
  phone.app().set_paused(true);
  phone.app().set_paused(true);
  phone.app().set_paused(false);
  phone.app().quit();
  const std::vector<std::string> expected = {"a paused",  "b paused",  "a resumed", "b resumed", "a quit",
                                             "b quit",    "a disable", "a destroy", "b disable", "b destroy"};
  EXPECT_EQ(probe_lines(phone), expected) << "c is inactive and hears nothing";
}

TEST(Lifecycle, AFailingHandlerIsLoggedWithItsPathAndTheNextOneAndTheFrameGoOn) {
  Sim sim;
  auto& phone = sim.add_phone();
  // A tap on the button runs a handler that reads an empty reference, one that reads past its
  // array and one that works, in that order, in the frame loop's UI step.
  phone.open_scene_json(R"({
    "nodes": [
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRaycaster"}], "children": [
        {"name": "Button", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [400, 200]}},
          {"type": "Image"},
          {"type": "Button", "events": {"onClick": [
            {"node": "Canvas/Manager", "component": "Target", "handler": "UseOther"},
            {"node": "Canvas/Manager", "component": "Target", "handler": "UseThird"},
            {"node": "Canvas/Manager", "component": "Target", "handler": "Hit"}]}}]},
        {"name": "Manager", "components": [{"type": "Target", "fields": {"nodes": ["Canvas", "Canvas"]}}]}
      ]},
      {"name": "After", "components": [{"type": "Probe", "fields": {"label": "late"}}]}
    ]
  })");
  sim.step();
  phone.log().clear();

  sim.tap_widget(phone, "Canvas/Button");
  // UseOther reads a reference that the scene leaves unset. UseThird reads index 2 of `nodes`,
  // which has two entries, 0 and 1. "Hit" in third place shows that neither failure ended the list
  // of handlers.
  const std::vector<std::string> expected = {
      "Target.UseOther failed on 'Canvas/Manager': empty reference to a Node",
      "Target.UseThird failed on 'Canvas/Manager': index 2 is out of range for an array of 2", "Hit"};
  std::vector<std::string> handled;
  for (const auto& line : phone.log().lines())
    if (line.text.find("Target.") == 0 || line.text == "Hit") handled.push_back(line.text);
  EXPECT_EQ(handled, expected);
  EXPECT_TRUE(phone.logged(LogLevel::error, expected[0]));
  EXPECT_TRUE(phone.logged(LogLevel::error, expected[1]));
  // The label "late" is longer than one letter, so this counts in the log directly rather than
  // through probe_lines.
  EXPECT_EQ(phone.log().count("late update"), 2) << "both frames of the tap went on to their per-frame hooks";
}

// A behaviour whose per-frame hook reads a node that was destroyed.
class Reader : public Behaviour {
 public:
  Handle<Node> watched;
  // Reading through the handle throws once the node is destroyed. The exception is left to leave
  // the hook, because the test is about how the frame loop deals with it.
  void on_update() override { app().log().info("reads " + watched->name()); }
};

TEST(Lifecycle, AHookReadingADestroyedNodeFailsEveryFrameWithoutStoppingOthers) {
  Sim sim;
  auto& phone = sim.add_phone();
  Node& watched = phone.add_node("Watched");
  Node& holder = phone.add_node("Holder");
  holder.add_component<Reader>().watched = watched;
  phone.add_node("Other").add_component<Probe>().label = "o";
  sim.step();
  EXPECT_TRUE(phone.logged("reads Watched"));
  phone.app().destroy(watched);
  // The node is still readable during this frame, since it goes at the frame's end. The log is
  // cleared after it, so the two frames that follow account for exactly two failures.
  sim.step();
  phone.log().clear();
  sim.step(2);
  // Two failures in two frames: a behaviour that fails is not switched off but called again in the
  // next frame.
  EXPECT_EQ(phone.log().count("failed on 'Holder': reference to a Node that was destroyed"), 2);
  EXPECT_EQ(phone.log().count("o update"), 2);
}

// The counts are 2 and 1 because shared() is looked up by app. A plain static counter would give 3
// for both, since the two apps live in one process.
TEST(Lifecycle, TwoAppsKeepSeparateClassWideState) {
  Sim sim;
  auto& first = sim.add_phone("first");
  auto& second = sim.add_phone("second");
  first.add_node("X").add_component<Counted>();
  first.add_node("Y").add_component<Counted>();
  second.add_node("Z").add_component<Counted>();
  sim.step();
  EXPECT_EQ(Counted::shared(first.app()).created, 2);
  EXPECT_EQ(Counted::shared(second.app()).created, 1);
}
