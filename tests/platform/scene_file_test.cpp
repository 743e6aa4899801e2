// Scene files: fields of every kind, event bindings, templates, and refusal of bad files with
// the file name and the JSON path, leaving nothing behind.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine_test_types.h"
#include "platform/core/scene.h"
#include "platform/sim/sim.h"

using namespace platform;
using enginetest::Pressable;
using enginetest::Probe;
using enginetest::Target;

namespace {

// The tolerance is per component and absolute. Exact equality would not do, as angles and
// positions pass through rotations that round.
bool near(Vec3 a, Vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// Bindings name Canvas/Manager before the file gets to it, so a path can only be looked up once
// the nodes are there. Inside the template, "Car/Wheel" starts at the template's own root while
// "Ground" lies outside it; the tests on copies rest on that difference.
const char* kFull = R"({
  "templates": {
    "Car": {
      "tag": "obstacle",
      "components": [{"type": "Target", "fields": {"other": "Car/Wheel", "nodes": ["Car/Wheel", "Ground"]}}],
      "children": [{"name": "Wheel", "position": [1, 0, 0]}]
    }
  },
  "nodes": [
    {"name": "Ground", "tag": "floor", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
    {"name": "Canvas", "layer": 5, "children": [
      {"name": "Button", "components": [{"type": "Pressable", "events": {
        "pressed": [
          {"node": "Canvas/Manager", "component": "Target", "handler": "Hit"},
          {"node": "Canvas/Manager", "component": "Target", "handler": "Count", "arg": 7},
          {"node": "Canvas/Manager", "component": "Target", "handler": "Flag", "arg": true},
          {"node": "Canvas/Manager", "component": "Target", "handler": "Say", "arg": "hello"},
          {"node": "Canvas/Manager", "component": "Target", "handler": "Take", "arg": "Canvas/Button"}
        ],
        "changed": [{"node": "Canvas/Manager", "component": "Target", "handler": "Count", "pass_value": true}],
        "toggled": [{"node": "Canvas/Manager", "component": "Target", "handler": "Flag", "pass_value": true},
                    {"node": "Canvas/Manager", "component": "Target", "handler": "Hit"}],
        "typed": [{"node": "Canvas/Manager", "component": "Target", "handler": "Say", "pass_value": true}]
      }}]},
      {"name": "Manager", "components": [{"type": "Target", "fields": {
        "number": 2.5, "count": -3, "flag": true, "text": "Grüße", "color": [1, 0.5, 0],
        "offset": [1, 2, 3], "other": "Ground", "widget": "Canvas/Button",
        "nodes": ["Ground", "Canvas", null], "spawn": {"template": "Car"},
        "asset": "scenes/catalogue.json"
      }}]}
    ]}
  ]
})";

// The framework makes a new fixture for each test, so every test starts with a simulation and a
// phone of its own.
struct SceneFileTest : ::testing::Test {
  Sim sim;
  // Must stay below sim: members are initialised in the order they are declared, and this
  // reference comes out of it.
  Sim::Phone& phone = sim.add_phone();
};

}  // namespace

TEST_F(SceneFileTest, ReadsNodesAndFieldsOfEveryKind) {
  phone.open_scene_json(kFull);
  Node& ground = phone.node("Ground");
  EXPECT_EQ(ground.tag(), "floor");
  EXPECT_EQ(ground.layer(), 3);
  EXPECT_TRUE(near(ground.transform().position(), {1, 2, 3}));
  EXPECT_TRUE(near(ground.transform().local_euler(), {0, 90, 0}));
  EXPECT_TRUE(near(ground.transform().local_scale(), {2, 2, 2}));

  auto& t = phone.component<Target>("Canvas/Manager");
  EXPECT_FLOAT_EQ(t.number, 2.5f);
  EXPECT_EQ(t.count, -3);
  EXPECT_TRUE(t.flag);
  EXPECT_EQ(t.text, "Grüße");
  // The file gives three numbers and the fourth, the alpha, becomes 1.
  EXPECT_EQ(t.color, (Color{1.0f, 0.5f, 0.0f, 1.0f}));
  EXPECT_TRUE(near(t.offset, {1, 2, 3}));
  EXPECT_EQ(t.other.try_get(), &ground);
  // The path names a node, but the field's type asks for a component, so the reference leads to
  // the Pressable on that node.
  EXPECT_EQ(t.widget.try_get(), &phone.component<Pressable>("Canvas/Button"));
  // Has to stop the test, as the lines below index into the array.
  ASSERT_EQ(t.nodes.size(), 3);
  EXPECT_EQ(t.nodes[1].try_get(), &phone.node("Canvas"));
  // A null keeps its place as an empty reference and is not dropped, so the size stays 3 and the
  // indexes match the file.
  EXPECT_TRUE(t.nodes[2].empty());
  EXPECT_EQ(t.asset.path, "scenes/catalogue.json");
  ASSERT_FALSE(t.spawn.empty());
  EXPECT_EQ(phone.app().find_with_tag("obstacle"), nullptr) << "a template's stored tree is not in the scene";
}

TEST_F(SceneFileTest, BindingsRunInOrderWithTheirArguments) {
  phone.open_scene_json(kFull);
  // Lets the components start up first; whatever they log then is cleared below, which leaves only
  // the lines of the handlers.
  sim.step();
  auto& button = phone.component<Pressable>("Canvas/Button");
  phone.log().clear();
  button.pressed.invoke(button);
  // The 4 reaches Count because its binding says pass_value. The 7 on the "pressed" binding is
  // fixed in the file and shows up as "Count 7" whatever the event does.
  button.changed.invoke(button, 4);
  // The first binding passes the false on to Flag. The second is a handler without a parameter,
  // which runs all the same and simply does not get the value.
  button.toggled.invoke(button, false);
  button.typed.invoke(button, "typed text");
  const std::vector<std::string> expected = {"Hit",        "Count 7", "Flag true",        "Say hello",
                                             "Take Canvas/Button", "Count 4", "Flag false", "Hit",
                                             "Say typed text"};
  // The whole log is compared, so an extra line, a missing one or a change of order all fail.
  EXPECT_EQ(phone.lines(), expected);
}

TEST_F(SceneFileTest, CodeRemovesOnlyItsOwnListeners) {
  phone.open_scene_json(kFull);
  auto& button = phone.component<Pressable>("Canvas/Button");
  int calls = 0;
  button.pressed.add_listener([&] { ++calls; });
  // Adds 10 where the other listener adds 1, so the total tells who ran: 1 if the removal worked,
  // 11 if it did not.
  const auto id = button.pressed.add_listener([&] { calls += 10; });
  button.pressed.remove_listener(id);
  button.pressed.invoke(button);
  EXPECT_EQ(calls, 1);
  button.pressed.remove_all_listeners();
  // The first call has already logged "Hit". Without this the last check would pass on that old
  // line.
  phone.log().clear();
  button.pressed.invoke(button);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(phone.logged("Hit")) << "the scene's bindings stay";
}

TEST_F(SceneFileTest, AFailingBindingIsLoggedAndTheNextOneRuns) {
  phone.open_scene_json(R"({"nodes": [
    {"name": "B", "components": [{"type": "Pressable", "events": {"pressed": [
      {"node": "M", "component": "Target", "handler": "Boom"},
      {"node": "M", "component": "Target", "handler": "Hit"}]}}]},
    {"name": "M", "components": [{"type": "Target"}]}
  ]})");
  // The order in the file matters here: the failing handler comes first, so "Hit" can only be
  // logged if the failure was caught around that one binding.
  auto& button = phone.component<Pressable>("B");
  button.pressed.invoke(button);
  // The log line is made of component, handler, node and the handler's own message, and nothing is
  // thrown out of invoke().
  EXPECT_TRUE(phone.logged(LogLevel::error, "Target.Boom failed on 'M': boom"));
  EXPECT_TRUE(phone.logged("Hit"));
}

TEST_F(SceneFileTest, InstantiatedCopiesPointAtTheirOwnParts) {
  phone.open_scene_json(kFull);
  auto& manager = phone.component<Target>("Canvas/Manager");
  // Half a turn about the y axis takes the wheel's offset (1, 0, 0) to (-1, 0, 0), and with the
  // car at (5, 0, 0) the wheel ends up at (4, 0, 0).
  Node& car = phone.app().instantiate(manager.spawn, {5, 0, 0}, rotation_from_euler({0, 180, 0}));
  EXPECT_EQ(car.name(), "Car");
  EXPECT_EQ(car.tag(), "obstacle");
  // The stored template has the same tag but is not in the scene, so the search can only come up
  // with the copy.
  EXPECT_EQ(phone.app().find_with_tag("obstacle"), &car);
  EXPECT_TRUE(near(car.transform().position(), {5, 0, 0}));
  EXPECT_TRUE(near(car.child(0).transform().position(), {4, 0, 0})) << "the child turned with the copy";
  auto* copy = car.get_component<Target>();
  ASSERT_NE(copy, nullptr);
  // A reference left on the template's wheel would lead to a node outside the scene, and several
  // copies would share it.
  EXPECT_EQ(copy->other.try_get(), &car.child(0)) << "inside references go to the copy";
  EXPECT_EQ(copy->nodes[1].try_get(), &phone.node("Ground")) << "outside references stay";

  // With a parent given the copy goes below that node, which shows in its path. The first copy is
  // still there, hence two nodes with the tag.
  Node& second = phone.app().instantiate(manager.spawn, {0, 0, 0}, identity_rotation(), &phone.node("Canvas"));
  EXPECT_EQ(second.path(), "Canvas/Car");
  EXPECT_EQ(phone.app().find_all_with_tag("obstacle").size(), 2u);
}

TEST_F(SceneFileTest, ATemplateMayBeANodeOfTheSceneWithItsBindings) {
  phone.open_scene_json(R"({"nodes": [
    {"name": "Prefab", "active": false, "components": [
      {"type": "Target"},
      {"type": "Pressable", "events": {"pressed": [
        {"node": "Prefab", "component": "Target", "handler": "Hit"},
        {"node": "Log", "component": "Target", "handler": "Count", "arg": 1}]}}]},
    {"name": "Log", "components": [{"type": "Target", "fields": {"spawn": {"node": "Prefab"}}}]}
  ]})");
  // The template here is an ordinary node of the scene, named by "node" and not taken from the
  // templates section, so its path "Prefab" is also a path in the scene.
  auto& log_target = phone.component<Target>("Log");
  Node& copy = phone.app().instantiate(log_target.spawn, {}, identity_rotation());
  EXPECT_FALSE(copy.active_self()) << "the copy keeps the source's own flag";
  auto& pressable = *copy.get_component<Pressable>();
  // The count has to be right before the two bindings are indexed.
  ASSERT_EQ(pressable.pressed.bindings().size(), 2u);
  // Targets of bindings follow the same rule as reference fields: "Prefab" is inside what was
  // copied and moves to the copy, while "Log" is outside and stays as it is.
  EXPECT_EQ(pressable.pressed.bindings()[0].target.try_get(), copy.get_component<Target>());
  EXPECT_EQ(pressable.pressed.bindings()[1].target.try_get(), &log_target);
}

TEST_F(SceneFileTest, TemplateFilesAreReadFromTheResources) {
  // Template file names are looked up below the resources folder, so this phone is given the test
  // data as its resources in place of the fixture's phone.
  auto& p = sim.add_phone("own resources", {.resources = RESCUE_AR_TEST_DATA});
  p.open_scene_json(R"({"nodes": [
    {"name": "M", "components": [{"type": "Target", "fields": {"spawn": {"template_file": "templates/marker.json"}}}]}
  ]})");
  Node& marker = p.app().instantiate(p.component<Target>("M").spawn, {0, 0, 0}, identity_rotation());
  // The reference was written inside the template file and must point at the Tip of this copy.
  EXPECT_EQ(marker.get_component<Target>()->other.try_get(), marker.find_child("Tip"));

  // Written out as try and catch because the text of the error is checked as well. The loop is
  // found while the scene is being opened, before anything is instantiated from it.
  try {
    p.open_scene_json(R"({"nodes": [
      {"name": "M", "components": [{"type": "Target", "fields": {"spawn": {"template_file": "templates/loop_a.json"}}}]}
    ]})");
    FAIL() << "a loop of template files is refused";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("refers to itself"), std::string::npos) << e.what();
  }
}

TEST_F(SceneFileTest, AnInstanceIsACopyOfATemplateFileWithItsOwnNameTagFlagAndPose) {
  auto& p = sim.add_phone("own resources", {.resources = RESCUE_AR_TEST_DATA});
  // The first instance overrides everything it can, and the second gives only the file name, so
  // the two show which values come from the node and which from the file.
  p.open_scene_json(R"({"nodes": [
    {"name": "Scenario", "scale": [0.5, 0.5, 0.5], "children": [
      {"name": "Model", "instance": "templates/marker.json", "tag": "obstacle", "active": false,
       "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
      {"instance": "templates/marker.json"}]},
    {"name": "M", "components": [{"type": "Target", "fields": {"other": "Scenario/Model/Tip"}}]}
  ]})");
  Node& model = p.node("Scenario/Model");
  EXPECT_EQ(model.tag(), "obstacle");
  EXPECT_FALSE(model.active_self());
  EXPECT_TRUE(near(model.transform().local_position(), {1, 2, 3}));
  EXPECT_TRUE(near(model.transform().local_euler(), {0, 90, 0}));
  // This is the local scale, so the parent's 0.5 does not enter into it.
  EXPECT_TRUE(near(model.transform().local_scale(), {2, 2, 2}));
  EXPECT_EQ(model.get_component<Target>()->other.try_get(), model.find_child("Tip"))
      << "the file's own reference points at the copy's part";
  // The path from M goes through the instance to a part that only the template file describes, so
  // the copy has to exist before paths are looked up.
  EXPECT_EQ(p.component<Target>("M").other.try_get(), model.find_child("Tip")) << "the scene reaches into the copy";

  // Without a name of its own the instance takes that of the file's root, which makes the path
  // Scenario/Marker.
  Node& plain = p.node("Scenario/Marker");
  EXPECT_EQ(plain.tag(), "marker") << "what the node does not give is the file's";
  EXPECT_TRUE(plain.active_self());
  EXPECT_TRUE(near(plain.transform().local_scale(), {1, 1, 1}));
  EXPECT_NE(plain.find_child("Tip"), model.find_child("Tip")) << "each instance is a copy of its own";

  // The overrides were made on the copies. The stored tree must keep its values, or a later copy
  // would start out with those of the first.
  Node& stored = p.app().template_file("templates/marker.json").source();
  EXPECT_EQ(stored.name(), "Marker");
  EXPECT_EQ(stored.tag(), "marker");
  EXPECT_EQ(stored.scene(), nullptr) << "the file's stored tree stays out of the scene";
}

TEST_F(SceneFileTest, InstancesNestInTemplateFiles) {
  auto& p = sim.add_phone("own resources", {.resources = RESCUE_AR_TEST_DATA});
  p.open_scene_json(R"({"nodes": [{"name": "M", "components": [{"type": "Target", "fields": {
    "spawn": {"template_file": "templates/pair.json"}}}]}]})");
  auto& m = p.component<Target>("M");
  Node& pair = p.app().instantiate(m.spawn, {0, 0, 0}, identity_rotation());
  // find_child may return null, so the first result is tested before it is used. The assertion
  // after it then covers both steps.
  Node* left_tip = pair.find_child("Left") ? pair.find_child("Left")->find_child("Tip") : nullptr;
  ASSERT_NE(left_tip, nullptr);
  // The reference crosses two levels: it belongs to the outer file and ends at a part that comes
  // from the file of the inner instance.
  EXPECT_EQ(pair.get_component<Target>()->other.try_get(), left_tip) << "a path into an instance inside the file";
  EXPECT_EQ(pair.get_component<Target>()->nodes[0].try_get(), pair.find_child("Right"));
  EXPECT_EQ(pair.find_child("Right")->tag(), "right");
  // The pair was placed at the origin without a turn, so this world position is just the sum of
  // the offsets in the files.
  EXPECT_TRUE(near(left_tip->transform().position(), {-1, 1, 0}));

  Node& big = p.app().template_file("templates/big_marker.json").source();
  EXPECT_EQ(big.name(), "BigMarker") << "a template file's root may be an instance";
  EXPECT_TRUE(near(big.transform().local_scale(), {3, 3, 3}));
  // The reference must have moved on to this tree's own Tip, although the root is itself a copy of
  // another file's root.
  EXPECT_EQ(big.get_component<Target>()->other.try_get(), big.find_child("Tip"));
}

TEST_F(SceneFileTest, BindingsReachIntoAnInstanceAndRunOnTheCopysComponent) {
  auto& p = sim.add_phone("own resources", {.resources = RESCUE_AR_TEST_DATA});
  // Puts the given path into an otherwise fixed scene, so the accepted and the refused file differ
  // in the target of the binding alone.
  const auto scene = [](const char* target) {
    return std::string(R"({"nodes": [
      {"name": "Scenario", "children": [{"name": "Model", "instance": "templates/pair.json"}]},
      {"name": "B", "components": [{"type": "Pressable", "events": {"pressed": [
        {"node": ")") + target + R"(", "component": "Target", "handler": "UseOther"}]}}]}]})";
  };
  p.open_scene_json(scene("Scenario/Model/Right"));
  // Renamed, the part tells whose reference the handler followed.
  p.node("Scenario/Model/Right/Tip").set_name("RightTip");
  auto& button = p.component<Pressable>("B");
  // The handler reports the name of the node it is pointed at. Only this copy's Tip was renamed,
  // so a reference into the stored tree or into another instance would log a different name.
  button.pressed.invoke(button);
  EXPECT_TRUE(p.logged("other is RightTip")) << "the copy's own component, with its reference to its own part";

  try {
    // The second argument names the scene, and messages show it with ".json" added, as if it had
    // been read from a file.
    p.open_scene_json(scene("Scenario/Model/Right/Nose"), "nose");
    FAIL() << "a binding to a part the copy does not have was accepted";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("nose.json: at /nodes/1/components/0/events/pressed/0: no node at path "
                                         "'Scenario/Model/Right/Nose'"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(SceneFileTest, AnInstanceThatLoopsOrOverridesBadlyIsRefusedWithItsPlace) {
  auto& p = sim.add_phone("own resources", {.resources = RESCUE_AR_TEST_DATA});
  // In each case the place is where the scene file uses the template, also for the loops, whose
  // cause lies within the template files.
  const struct {
    const char* node;
    const char* where;
    const char* message;
  } cases[] = {
      {R"({"name": "A", "instance": "templates/instance_loop.json"})", "looped.json: at /nodes/0/instance: ",
       "'templates/instance_loop.json' refers to itself"},
      {R"({"name": "A", "instance": "templates/loop_a.json"})", "looped.json: at /nodes/0/instance: ",
       "refers to itself"},
      {R"({"name": "A", "instance": "templates/marker.json", "layer": 40})", "looped.json: at /nodes/0/layer: ",
       "0 to 31"},
      {R"({"name": "A/B", "instance": "templates/marker.json"})", "looped.json: at /nodes/0/name: ",
       "cannot contain '/'"},
  };
  for (const auto& c : cases) {
    // Adds the node's text to a failure, which tells the cases apart within the loop.
    SCOPED_TRACE(c.node);
    try {
      p.open_scene_json(std::string(R"({"nodes": [)") + c.node + "]}", "looped");
      // FAIL returns from the whole test, so the cases after it are not tried.
      FAIL() << "the file was accepted";
    } catch (const FileError& e) {
      const std::string what = e.what();
      // The place has to open the message, while the reason may stand anywhere after it, since the
      // loop cases can name more files in between.
      EXPECT_EQ(what.rfind(c.where, 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST_F(SceneFileTest, APathGoesThroughEveryNodeOfEachNameOnTheWay) {
  // Two siblings share a name; only the second has the child the path names.
  phone.open_scene_json(R"({"nodes": [
    {"name": "Twin", "children": [{"name": "Other"}]},
    {"name": "Twin", "children": [{"name": "Only"}]},
    {"name": "A", "components": [{"type": "Target", "fields": {"other": "Twin/Only"}}]}
  ]})");
  // Paths cannot tell the twins apart, so the second one is taken by its index among the roots. A
  // lookup that settled for the first Twin would find no "Only" below it and refuse the file. Two
  // nodes may share a name on the way, as long as the full path fits just one.
  const Node& second_twin = *phone.app().scenes().current().roots()[1];
  EXPECT_EQ(phone.component<Target>("A").other.try_get(), second_twin.find_child("Only"));
}

struct BadFile {
  // Becomes part of the test's name, so it has to be unique in the list and hold only letters,
  // digits and underscores.
  const char* label;
  const char* json;
  // A piece of the message that is searched for, so a case may give the full place or just its
  // tail.
  const char* where;
  const char* message;
};

// The test framework finds this by its name and argument type and prints a readable case where it
// would otherwise show the bytes of the struct. It has to be in the same namespace as BadFile for
// that.
static void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.label << ": " << bad.where; }

class RefusedFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(RefusedFile, NamesTheFileAndTheJsonPath) {
  const BadFile& bad = GetParam();
  Sim sim;
  auto& phone = sim.add_phone();
  // A sound scene is opened first, so there is something that a refused file could wrongly
  // replace.
  phone.open_scene_json(R"({"nodes": [{"name": "Old", "components": [{"type": "Probe"}]}]})", "old");
  try {
    phone.open_scene_json(bad.json, "broken");
    FAIL() << "the file was accepted";
  } catch (const FileError& e) {
    const std::string what = e.what();
    // rfind from position 0 matches only at the start, so the file name has to come first.
    EXPECT_EQ(what.rfind("broken.json: ", 0), 0u) << what;
    EXPECT_NE(what.find(bad.where), std::string::npos) << what;
    EXPECT_NE(what.find(bad.message), std::string::npos) << what;
  }
  EXPECT_EQ(phone.scene_name(), "old") << "the current scene stays";
  // A node that had slipped in from the refused file would be created and log its label during
  // this step at the latest.
  sim.step();
  EXPECT_FALSE(phone.logged("bad created")) << "nothing of the refused file runs";
  // The old scene's Probe has no label and logs its default. Finding that line shows that the step
  // did run creation, so the absence of "bad created" means something.
  EXPECT_TRUE(phone.logged("probe created"));
}

// Every case carries a Probe labelled "bad" before the fault, to show nothing of it is built.
#define PROBE R"({"name": "Early", "components": [{"type": "Probe", "fields": {"label": "bad"}}]})"

// Neighbouring string literals are joined by the compiler, which is how PROBE gets into the middle
// of a file. Where it is used it takes index 0, so the faulty node is at /nodes/1. Values are not
// bent to fit: "3" is no integer and 1.5 is not cut to 1. A path that fits two nodes is refused,
// not settled by order. The function at the end turns each label into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFile,
    ::testing::Values(
        BadFile{"syntax", "{\"nodes\": [\n  {\"name\": \"A\",,}\n]}", "line 2, column", "not valid JSON"},
        BadFile{"no_nodes", "{}", "at /nodes", "missing"},
        BadFile{"unnamed", R"({"nodes": [)" PROBE R"(, {"tag": "x"}]})", "at /nodes/1/name", "needs a name"},
        BadFile{"slash", R"({"nodes": [{"name": "A/B"}]})", "at /nodes/0/name", "cannot contain '/'"},
        BadFile{"typo_key", R"({"nodes": [)" PROBE R"(, {"name": "A", "chidren": []}]})", "at /nodes/1/chidren",
                "unknown key"},
        BadFile{"type", R"({"nodes": [)" PROBE R"(, {"name": "A", "components": [{"type": "Nope"}]}]})",
                "at /nodes/1/components/0/type", "unknown component type 'Nope'"},
        BadFile{"field", R"({"nodes": [{"name": "A", "components": [{"type": "Target", "fields": {"nmber": 1}}]}]})",
                "at /nodes/0/components/0/fields/nmber", "Target has no field 'nmber'"},
        BadFile{"field_type",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target", "fields": {"count": "3"}}]}]})",
                "at /nodes/0/components/0/fields/count", "expected an integer, got a string"},
        BadFile{"fraction",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target", "fields": {"count": 1.5}}]}]})",
                "fields/count", "expected an integer, got a number"},
        BadFile{"vector",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target", "fields": {"offset": [1, 2]}}]}]})",
                "fields/offset", "expected an array of 3 numbers"},
        BadFile{"dangling", R"({"nodes": [)" PROBE
                R"(, {"name": "A", "components": [{"type": "Target", "fields": {"other": "Nowhere"}}]}]})",
                "at /nodes/1/components/0/fields/other", "no node at path 'Nowhere'"},
        BadFile{"ambiguous",
                R"({"nodes": [{"name": "Twin"}, {"name": "Twin"},
                    {"name": "A", "components": [{"type": "Target", "fields": {"other": "Twin"}}]}]})",
                "fields/other", "matches 2 nodes"},
        BadFile{"array_element",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target", "fields": {"nodes": ["A", "X"]}}]}]})",
                "at /nodes/0/components/0/fields/nodes/1", "no node at path 'X'"},
        BadFile{"no_widget",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target", "fields": {"widget": "A"}}]}]})",
                "fields/widget", "node 'A' has no Pressable"},
        BadFile{"event", R"({"nodes": [{"name": "A", "components": [{"type": "Pressable", "events": {"clicked": []}}]}]})",
                "at /nodes/0/components/0/events/clicked", "Pressable has no event 'clicked'"},
        BadFile{"handler",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target"}, {"type": "Pressable", "events": {
                    "pressed": [{"node": "A", "component": "Target", "handler": "Nope"}]}}]}]})",
                "at /nodes/0/components/1/events/pressed/0", "Target has no handler 'Nope'"},
        BadFile{"binding_component",
                R"({"nodes": [{"name": "A", "components": [{"type": "Pressable", "events": {
                    "pressed": [{"node": "A", "component": "Target", "handler": "Hit"}]}}]}]})",
                "events/pressed/0", "node 'A' has no Target"},
        BadFile{"missing_arg",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target"}, {"type": "Pressable", "events": {
                    "pressed": [{"node": "A", "component": "Target", "handler": "Count"}]}}]}]})",
                "events/pressed/0", "Target.Count takes an integer: give \"arg\""},
        BadFile{"arg_kind",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target"}, {"type": "Pressable", "events": {
                    "pressed": [{"node": "A", "component": "Target", "handler": "Count", "arg": "7"}]}}]}]})",
                "events/pressed/0/arg", "expected an integer, got a string"},
        BadFile{"value_kind",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target"}, {"type": "Pressable", "events": {
                    "toggled": [{"node": "A", "component": "Target", "handler": "Count", "pass_value": true}]}}]}]})",
                "events/toggled/0", "takes an integer but the event gives a boolean"},
        BadFile{"drag_value_kind",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target"}, {"type": "Button", "events": {
                    "onDrag": [{"node": "A", "component": "Target", "handler": "Count", "pass_value": true}]}}]}]})",
                "events/onDrag/0", "takes an integer but the event gives a 2D vector"},
        BadFile{"drag_arg",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target"}, {"type": "Button", "events": {
                    "onDrag": [{"node": "A", "component": "Target", "handler": "Point", "arg": [1]}]}}]}]})",
                "events/onDrag/0/arg", "expected"},
        BadFile{"arg_for_none",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target"}, {"type": "Pressable", "events": {
                    "pressed": [{"node": "A", "component": "Target", "handler": "Hit", "arg": 1}]}}]}]})",
                "events/pressed/0", "Target.Hit takes no argument"},
        BadFile{"widget_arg",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target"}, {"type": "Pressable", "events": {
                    "pressed": [{"node": "A", "component": "Target", "handler": "Take", "arg": "Other"}]}}]},
                    {"name": "Other"}]})",
                "events/pressed/0/arg", "node 'Other' has no"},
        BadFile{"template",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target", "fields": {"spawn": {"template": "Dot"}}}]}]})",
                "fields/spawn", "no template named 'Dot'"},
        BadFile{"template_file",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target", "fields": {"spawn": {"template_file": "none.json"}}}]}]})",
                "fields/spawn", "cannot open"},
        BadFile{"instance_file", R"({"nodes": [)" PROBE R"(, {"name": "A", "instance": "templates/none.json"}]})",
                "at /nodes/1/instance", "cannot open"},
        BadFile{"instance_kind", R"({"nodes": [{"name": "A", "instance": 3}]})", "at /nodes/0/instance",
                "expected a string"},
        BadFile{"instance_children",
                R"({"nodes": [{"name": "A", "instance": "templates/marker.json", "children": []}]})",
                "at /nodes/0/children", "unknown key"},
        BadFile{"asset",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target", "fields": {"asset": "sprites/none.png"}}]}]})",
                "fields/asset", "no resource 'sprites/none.png'"},
        BadFile{"asset_escape",
                R"({"nodes": [{"name": "A", "components": [{"type": "Target", "fields": {"asset": "../secret"}}]}]})",
                "fields/asset", "must stay inside resources/"},
        BadFile{"layer", R"({"nodes": [{"name": "A", "layer": 40}]})", "at /nodes/0/layer", "0 to 31"},
        BadFile{"disable_widget", R"({"nodes": [{"name": "A", "components": [{"type": "Pressable", "enabled": false}]}]})",
                "components/0/enabled", "only behaviours can be disabled"}),
    [](const auto& info) { return std::string(info.param.label); });

#undef PROBE

namespace {
// A scene of one chain of `levels` nodes, each the only child of the one before.
std::string nested_scene(int levels) {
  // Two levels give {"nodes": [{"name": "n", "children": [{"name": "n", "children": []}]}]}. Every
  // level adds an object and an array to the nesting, and the innermost node has an empty list of
  // children.
  std::string text = R"({"nodes": [)";
  for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text + "]}";
}
}  // namespace

TEST_F(SceneFileTest, NodesNestUpToTheLimitAndNoDeeper) {
  // The deepest node here still carries an empty "children" list and is accepted, so it is a node
  // in that list that breaks the limit, not the key.
  phone.open_scene_json(nested_scene(Node::max_depth), "deepest");
  std::string path = "n";
  // Starts from one name and adds one less than the limit, so the path has as many names as there
  // are levels.
  for (int i = 1; i < Node::max_depth; ++i) path += "/n";
  // Depth counts from 0 at a root, so with 256 levels the last node is at 255.
  EXPECT_EQ(phone.node(path).depth(), Node::max_depth - 1);

  std::string where = "deeper.json: at /nodes/0";
  // Leads to the deepest node that is still allowed, with "/children/0" added 255 times. The
  // message then names that node's "children" as the place.
  for (int i = 1; i < Node::max_depth; ++i) where += "/children/0";
  try {
    phone.open_scene_json(nested_scene(Node::max_depth + 1), "deeper");
    FAIL() << "a tree one level too deep was read";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), where + "/children: nodes nest at most 256 levels deep");
  }
  try {
    // The parser has a limit of its own, on arrays and objects, and it strikes first: the deepest
    // allowed scene needs 2 * 256 + 2 = 514 of them, this one about 60000. The text is refused
    // before there is a tree, so the error gives line and column and no JSON path.
    phone.open_scene_json(nested_scene(30000), "deepest_by_far");
    FAIL() << "a tree far too deep was read";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("deepest_by_far.json: line 1, column "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("nested more than 1000 arrays and objects deep"), std::string::npos);
  }
  // Both refusals came after a scene had been opened, and neither has replaced it.
  EXPECT_EQ(phone.scene_name(), "deepest") << "the current scene stays";
}
