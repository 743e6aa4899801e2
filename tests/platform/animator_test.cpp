// The animation controller: keys sampled between neighbours with their eases, looping and held
// states, the speed and the time scale, playing from a normalised time and on a second layer,
// restarts, copies that move their own nodes, and files refused with the place of their fault.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/anim/animator.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// "Rig" with its Animator, its children "Arm" (with "Hand") and one child per ease, E0 to E4.
// Layer 0 starts in "rest"; layer 1 ("Gestures") holds "wave", which moves the hand as well.
const char* const kRig = R"({"nodes": [{"name": "Rig", "components": [{"type": "Animator", "fields": {"layers": [
  {"name": "Base", "defaultState": "rest", "states": [
    {"name": "walk", "tracks": [
      {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [4, 0, 0]}]},
      {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 90, 0]}]},
      {"path": "Arm/Hand", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 2, "value": [3, 3, 3]}]}]},
    {"name": "rest", "tracks": [
      {"property": "position", "keys": [{"time": 0, "value": [-1, 0, 0]}, {"time": 1, "value": [-2, 0, 0]}]}]},
    {"name": "spin", "loop": true, "length": 2, "tracks": [
      {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]}]},
    {"name": "eases", "tracks": [
      {"path": "E0", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]},
      {"path": "E1", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0], "ease": "step"}, {"time": 1, "value": [1, 0, 0]}]},
      {"path": "E2", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0], "ease": "in"}, {"time": 1, "value": [1, 0, 0]}]},
      {"path": "E3", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0], "ease": "out"}, {"time": 1, "value": [1, 0, 0]}]},
      {"path": "E4", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0], "ease": "in_out"}, {"time": 1, "value": [1, 0, 0]}]}]}]},
  {"name": "Gestures", "states": [
    {"name": "still"},
    {"name": "wave", "tracks": [
      {"path": "Arm/Hand", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]},
      {"path": "Arm/Hand", "property": "scale", "keys": [{"time": 0, "value": [5, 5, 5]}]}]}]}
  ]}}],
  "children": [{"name": "Arm", "children": [{"name": "Hand"}]},
               {"name": "E0"}, {"name": "E1"}, {"name": "E2"}, {"name": "E3"}, {"name": "E4"}]}]})";

// One frame of the simulation in seconds. A track's speed in units per second times this is its
// movement in a frame.
constexpr float kStep = 1.0f / 60.0f;

// Each test loads a fresh rig. Nothing has been stepped when a test body starts, so the first step
// is also the Animator's first update.
struct AnimatorTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  void SetUp() override { phone.open_scene_json(kRig); }

  Animator& anim() { return phone.component<Animator>("Rig"); }
  Transform& at(const char* path) { return phone.node(path).transform(); }
  float x(const char* path = "Rig") { return at(path).local_position().x; }
  // The state from `normalized`: the next frame shows that very frame.
  void show(const char* state, float normalized = 0.0f) {
    // Layer -1 leaves it to the Animator to find the layer that holds the state. `normalized` is a
    // fraction of the state's length: 0.25 of the 2 s "walk" is 0.5 s.
    anim().play(state, -1, normalized);
    // The step after a play shows the requested time without adding the frame's own, so tests can
    // compare with exact values and count later frames from there.
    sim.step(1);
  }
};

}  // namespace

TEST_F(AnimatorTest, KeysAreSampledBetweenTheirNeighboursLinearlyOrAlongTheArcWithEachKeysEase) {
  // At a quarter of "walk" each track is a quarter between its two keys: x = 4 / 4 = 1, the turn
  // is 90 / 4 = 22.5 degrees, and the scale is 1 + 2 / 4 = 1.5.
  show("walk", 0.25f);
  EXPECT_FLOAT_EQ(x(), 1.0f) << "a quarter of the way from 0 to 4";
  EXPECT_NEAR(glm::degrees(glm::angle(at("Rig/Arm").local_rotation())), 22.5f, 1e-3f) << "a quarter of 90 degrees";
  // The angle alone would also fit a turn about another axis, so the axis is checked against up,
  // the one the keys turn about.
  EXPECT_NEAR(glm::dot(glm::axis(at("Rig/Arm").local_rotation()), kUp), 1.0f, 1e-5f) << "about the keys' axis";
  EXPECT_FLOAT_EQ(at("Rig/Arm/Hand").local_scale().y, 1.5f);

  // All five tracks run from 0 to 1 in one second, so x is the eased fraction itself. At 0.5
  // "step" still holds 0, "in" gives 0.5 x 0.5 = 0.25, "out" mirrors it at 0.75, and "in_out"
  // crosses the middle at 0.5.
  show("eases", 0.5f);
  const struct {
    const char* node;
    float halfway;
  } eases[] = {{"Rig/E0", 0.5f}, {"Rig/E1", 0.0f}, {"Rig/E2", 0.25f}, {"Rig/E3", 0.75f}, {"Rig/E4", 0.5f}};
  for (const auto& e : eases) EXPECT_FLOAT_EQ(x(e.node), e.halfway) << e.node;

  // The end of the state has to land exactly on the last keys, with nothing left over from the
  // interpolation.
  show("walk", 1.0f);
  EXPECT_FLOAT_EQ(x(), 4.0f);
  EXPECT_NEAR(glm::dot(at("Rig/Arm").local_rotation(), rotation_from_euler({0, 90, 0})), 1.0f, 1e-6f);
  show("eases", 1.0f);
  EXPECT_FLOAT_EQ(x("Rig/E1"), 1.0f) << "a stepped key gives way to the next one at its time";
}

TEST_F(AnimatorTest, ItStartsInTheDefaultStateAndSpeedZeroHoldsItsFirstFrameWithoutMovingAnything) {
  // Set before the first update: speed 0 stops time, but the default state's first frame must
  // still be applied, which moves the rig to x = -1.
  anim().set_speed(0.0f);
  sim.step(1);
  // "walk" comes first in the layer's list, so this tells the named default apart from a fallback
  // to the first state.
  EXPECT_EQ(anim().current_state(), "rest") << "the layer's default, not its first state";
  EXPECT_FLOAT_EQ(x(), -1.0f);
  for (int frame = 0; frame < 30; ++frame) {
    // Read as the physics world reads it: a pose read and then set again gets a new version.
    at("Rig").position();
    // The version is taken after the read above and compared after one step, so even a write of an
    // identical position would be noticed.
    const auto version = at("Rig").version();
    sim.step(1);
    ASSERT_EQ(at("Rig").version(), version) << "a held frame moves nothing (colliders need no new sync)";
  }
  EXPECT_FLOAT_EQ(x(), -1.0f);

  anim().set_speed(1.0f);
  // Thirty frames are half a second, and "rest" goes from -1 to -2 in one second, hence -1.5. The
  // frames held at speed 0 must not be caught up.
  sim.step(30);
  EXPECT_NEAR(x(), -1.5f, 1e-5f) << "half a second further";
}

TEST_F(AnimatorTest, AHeldStateKeepsItsLastFrameAndALoopingOneStartsOver) {
  show("walk");
  // Three seconds, well past the 2 s of "walk", which does not loop.
  sim.step(180);
  EXPECT_FLOAT_EQ(x(), 4.0f);
  EXPECT_FLOAT_EQ(anim().normalized_time(), 1.0f);

  show("spin");
  sim.step(150);  // 2.5 s of a 2 s loop
  // 2.5 s wraps to 0.5 s, which is 0.25 of the loop's length of 2 s. The y key at 1 s has the
  // value 1, so y is halfway at 0.5.
  EXPECT_NEAR(anim().normalized_time(), 0.25f, 1e-5f);
  EXPECT_NEAR(at("Rig").local_position().y, 0.5f, 1e-4f);
  sim.step(60);  // past its last key, before its end
  // Now 1.5 s into the loop: the last key is at 1 s, and its value holds until the length of 2 s
  // is reached, with no blend back towards the first key.
  EXPECT_FLOAT_EQ(at("Rig").local_position().y, 1.0f);
  EXPECT_EQ(anim().current_state(), "spin");
}

// Both factors apply to the same frame time, so a scale of 2 and a speed of 0.5 cancel out and the
// state moves on at its normal pace.
TEST_F(AnimatorTest, GameTimeDrivesItTimesTheSpeedAndATimeScaleOfZeroHoldsIt) {
  show("walk");
  sim.step(30);
  EXPECT_NEAR(x(), 1.0f, 1e-5f) << "half a second of 2 s from 0 to 4";
  phone.app().clock().set_time_scale(0.0f);
  sim.step(30);
  // Half a second of frames passes while the time scale is 0, and x stays at 1. The last check
  // would read 3 instead of 2 if these frames were added later.
  EXPECT_NEAR(x(), 1.0f, 1e-5f);
  phone.app().clock().set_time_scale(2.0f);
  anim().set_speed(0.5f);
  sim.step(30);
  EXPECT_NEAR(x(), 2.0f, 1e-5f) << "twice the time at half the speed";
}

TEST_F(AnimatorTest, PlayingFromHalfWayAndPlayingAgainRestarts) {
  show("walk", 0.5f);
  EXPECT_FLOAT_EQ(x(), 2.0f);
  EXPECT_FLOAT_EQ(anim().normalized_time(), 0.5f);
  sim.step(6);
  // "walk" covers 4 units in 2 s, so a frame moves it by 2 steps' worth: six frames add 12 x 1/60
  // = 0.2.
  EXPECT_NEAR(x(), 2.0f + 12 * kStep, 1e-5f);
  // The state is already playing here. Playing it again has to rewind it instead of being ignored
  // as no change.
  show("walk");
  EXPECT_FLOAT_EQ(x(), 0.0f) << "from its first frame again";
  // Starting times past 1 depend on the state: a looping one keeps the fraction, 1.25 becoming
  // 0.25, while a held one is cut to 1.
  show("spin", 1.25f);
  EXPECT_NEAR(anim().normalized_time(), 0.25f, 1e-6f) << "a loop wraps";
  show("walk", 3.0f);
  EXPECT_FLOAT_EQ(anim().normalized_time(), 1.0f) << "a held state stops at its end";
}

TEST_F(AnimatorTest, AStateOnTheSecondLayerPlaysBesideTheFirstAndWinsWhereBothMoveANode) {
  show("walk");
  EXPECT_EQ(anim().current_state(1), "still");
  // Without a layer index the play reaches layer 1, as "wave" exists only there, and layer 0 is
  // left alone.
  anim().play("wave", -1, 0.5f);
  sim.step(1);
  EXPECT_EQ(anim().current_state(0), "walk") << "the first layer plays on";
  EXPECT_EQ(anim().current_state(1), "wave");
  // Only "wave" moves the hand's position: halfway between 0 and 2 is 1. Its scale is moved by
  // both layers, which is the conflict checked next.
  EXPECT_FLOAT_EQ(at("Rig/Arm/Hand").local_position().y, 1.0f);
  // "walk" would have the hand at a scale just above 1 here. Layers are applied in order, so the
  // value of the last one stays.
  EXPECT_EQ(at("Rig/Arm/Hand").local_scale(), Vec3(5.0f)) << "the later layer's scale over the walk's";
  EXPECT_GT(x(), 0.0f);

  anim().play("wave", 1, 0.0f);
  // A layer given by index is not searched past: the state must be in that very layer. The next
  // two cases are an index beyond the two layers and a name that neither holds.
  EXPECT_THROW(anim().play("wave", 0), Failure) << "layer 0 does not hold it";
  EXPECT_THROW(anim().play("wave", 2), Failure);
  EXPECT_THROW(anim().play("fly"), Failure);
}

// The copy has to find its nodes below itself. If it kept the original's, the hand under "Rig"
// would move as well.
TEST_F(AnimatorTest, ACopyMovesItsOwnNodesAndAnInactiveOneStandsStill) {
  Node& copy = phone.app().instantiate(phone.node("Rig"), {10, 0, 0}, identity_rotation());
  copy.set_name("Copy");
  copy.get_component<Animator>()->play("walk", -1, 0.5f);
  // Switched off before the first step, so the original's time has to be still 0 afterwards and
  // its hand untouched.
  phone.node("Rig").set_active(false);
  sim.step(1);
  // Halfway from a scale of 1 to 3 is 2.
  EXPECT_EQ(copy.find_descendant("Arm/Hand")->transform().local_scale(), Vec3(2.0f));
  EXPECT_EQ(at("Rig/Arm/Hand").local_scale(), Vec3(1.0f)) << "the original's hand is not the copy's";
  EXPECT_FLOAT_EQ(anim().normalized_time(), 0.0f) << "the inactive original did not move on";

  // Removing "Arm" takes "Hand" with it, so two of the three tracks of "walk" lose their node
  // while the state is playing.
  phone.app().destroy(*copy.find_descendant("Arm"));
  sim.step(2);
  // The rig's own track goes on: x was 2 at the half, and two frames add 2 x 2/60. The 10 given to
  // the copy is gone because the track sets the position outright.
  EXPECT_NEAR(copy.transform().local_position().x, 2.0f + 4 * kStep, 1e-5f) << "a track whose node is gone is skipped";
  // A node lost during play is no fault, so nothing above the info level may be logged. The next
  // test shows the opposite for a path that never matched.
  for (const auto& line : phone.log().lines()) EXPECT_EQ(line.level, LogLevel::info) << line.text;
}

// Layers set in code are checked in two stages: what can be judged from the data alone throws in
// set_layers, while paths wait for the first update, when they are looked up below the node.
TEST_F(AnimatorTest, OneMadeInCodeFindsItsNodesOnItsFirstUpdateAndAPathThatNamesNoneFailsThere) {
  Node& bot = phone.add_node("Bot");
  phone.add_node("Head", &bot);
  auto& anim = bot.add_component<Animator>();
  AnimationState nod{"nod", false, 1.0f,
                     {{"Head", AnimatedProperty::position, {{0, Vec4(0.0f)}, {1, Vec4(0, 1, 0, 0)}}}}};
  anim.set_layers({{"Base", "", {nod}}});
  // Played before any update, so the state and its starting time have to survive until the nodes
  // are found.
  anim.play("nod", -1, 0.5f);
  sim.step(1);
  EXPECT_FLOAT_EQ(bot.find_child("Head")->transform().local_position().y, 0.5f);

  // The layers were built from a copy of `nod`, so this edit changes nothing until they are set
  // again.
  nod.tracks[0].path = "Neck";
  // Does not throw although "Neck" does not exist; the fault shows as a logged error in the next
  // step.
  anim.set_layers({{"Base", "", {nod}}});
  sim.step(1);
  EXPECT_TRUE(phone.logged(LogLevel::error,
                           "Animator.animation failed on 'Bot': the Animator on 'Bot' finds no node at 'Neck'"))
      << testing::PrintToString(phone.lines());
  // The rig's Animator was first shown by the earlier step and moved on by one frame in this one:
  // 1 unit a second from -1 gives -1 - 1/60.
  EXPECT_FLOAT_EQ(x(), -1.0f - kStep) << "the others play on";

  // Keys that go back in time are refused at once, as are a layer without states and a speed that
  // is not finite.
  nod.tracks[0].keys = {{1, Vec4(0.0f)}, {0.5f, Vec4(0.0f)}};
  EXPECT_THROW(anim.set_layers({{"Base", "", {nod}}}), Failure);
  EXPECT_THROW(anim.set_layers({{"Base", "", {}}}), Failure);
  EXPECT_THROW(anim.set_speed(std::numeric_limits<float>::infinity()), Failure);
}

namespace {

// One refused layer and the error it has to give. `where` is a JSON pointer relative to the layer,
// and `message` is a part of the text, so the wording around it may change.
struct BadAnimation {
  const char* label;
  // One layer's JSON, on "Rig" with the child "Arm".
  const char* layer;
  const char* where;
  const char* message;
};

class RefusedAnimation : public ::testing::TestWithParam<BadAnimation> {};

}  // namespace

// Loads one bad layer per case and checks that the load itself fails, and that the error names
// both the file and the exact place in it.
TEST_P(RefusedAnimation, IsRefusedAtLoadWithItsPlace) {
  const BadAnimation& bad = GetParam();
  Sim sim;
  auto& phone = sim.add_phone();
  // "Twin" is there twice on purpose, so that a path can be ambiguous; "Arm" has no children, so
  // "Arm/Hand" finds nothing.
  const std::string json =
      std::string(R"({"nodes": [{"name": "Rig", "components": [{"type": "Animator", "fields": {"layers": [)") +
      bad.layer + R"(]}}], "children": [{"name": "Arm"}, {"name": "Twin"}, {"name": "Twin"}]}]})";
  try {
    phone.open_scene_json(json, "rig");
    // Reached only if the scene loaded. An exception of another type is not caught below and fails
    // the test as well.
    FAIL() << bad.label << ": loaded";
  } catch (const FileError& e) {
    const std::string what = e.what();
    // The colon after the place makes the match exact at its end: an error at ".../tracks/0" would
    // not pass for one expected at ".../tracks".
    EXPECT_NE(what.find(std::string("rig.json: at /nodes/0/components/0/fields/layers/0") + bad.where + ": "),
              std::string::npos)
        << what;
    EXPECT_NE(what.find(bad.message), std::string::npos) << what;
  }
}

// Works by joining adjacent string literals, so the arguments have to be literals themselves.
// `path_key` brings its own trailing comma, or is empty to leave the path out and move the
// Animator's own node.
#define TRACK(path_key, prop, keys) \
  R"({"states": [{"name": "s", "tracks": [{)" path_key R"("property": ")" prop R"(", "keys": )" keys "}]}]}"
// Each row has a single fault in an otherwise valid layer, so the reported place cannot come from
// another one. Where two entries clash, the later is blamed: the second key, track or state, at
// index 1.
const BadAnimation kBadAnimations[] = {
    {"a path that names no node", TRACK(R"("path": "Arm/Hand", )", "position", R"([{"time": 0, "value": [0, 0, 0]}])"),
     "/states/0/tracks/0/path", "no node at 'Arm/Hand' under 'Rig'"},
    {"a path that names two", TRACK(R"("path": "Twin", )", "position", R"([{"time": 0, "value": [0, 0, 0]}])"),
     "/states/0/tracks/0/path", "'Twin' under 'Rig' names 2 nodes"},
    {"an empty name in a path", TRACK(R"("path": "Arm/", )", "position", R"([{"time": 0, "value": [0, 0, 0]}])"),
     "/states/0/tracks/0/path", "empty name"},
    {"an unknown property", TRACK("", "colour", R"([{"time": 0, "value": [0, 0, 0]}])"), "/states/0/tracks/0/property",
     "expected a property: position, rotation or scale"},
    {"keys out of order",
     TRACK("", "position", R"([{"time": 1, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 0]}])"),
     "/states/0/tracks/0/keys/1/time", "keys come in rising time: 0.5 is not after 1"},
    {"no keys", TRACK("", "position", "[]"), "/states/0/tracks/0/keys", "an array of one key or more"},
    {"a rotation of nothing", TRACK("", "rotation", R"([{"time": 0, "value": [0, 0, 0, 0]}])"),
     "/states/0/tracks/0/keys/0/value", "a quaternion of length 0"},
    {"an unknown ease", TRACK("", "scale", R"([{"time": 0, "value": [1, 1, 1], "ease": "bounce"}])"),
     "/states/0/tracks/0/keys/0/ease", "expected an ease"},
    {"a negative time", TRACK("", "scale", R"([{"time": -1, "value": [1, 1, 1]}])"), "/states/0/tracks/0/keys/0/time",
     "0 or more seconds"},
    {"a length shorter than the keys",
     R"({"states": [{"name": "s", "length": 0.5, "tracks": [{"property": "scale", "keys": [{"time": 1, "value": [1, 1, 1]}]}]}]})",
     "/states/0/length", "at least the time of the last key, 1 s"},
    {"a property moved twice",
     R"({"states": [{"name": "s", "tracks": [{"property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
                                             {"property": "scale", "keys": [{"time": 0, "value": [2, 2, 2]}]}]}]})",
     "/states/0/tracks/1", "track 0 already moves the scale of ''"},
    {"two states of one name", R"({"states": [{"name": "s"}, {"name": "s"}]})", "/states/1/name",
     "named 's' already"},
    {"a default state it does not hold", R"({"defaultState": "t", "states": [{"name": "s"}]})", "/defaultState",
     "the layer has no state 't'"},
    {"a layer without states", R"({"states": []})", "/states", "an array of one state or more"},
    {"an unknown key", R"({"states": [{"name": "s", "speed": 2}]})", "/states/0/speed", "unknown key 'speed'"},
};
#undef TRACK

// Each row becomes a test of its own, numbered in the order of the table, so one failing case does
// not hide the others.
INSTANTIATE_TEST_SUITE_P(Faults, RefusedAnimation, ::testing::ValuesIn(kBadAnimations));
