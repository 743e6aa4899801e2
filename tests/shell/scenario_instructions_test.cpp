// The shipped scenario screens' instruction cards, findings panel and effects panel, pressed as a
// trainee presses them: the cards step from placing to the effects and Start over begins again
// without losing the model; the findings answer their ticks and say how many were ticked; the
// effects toggle switches the particle nodes' scales (the car's once it has crashed); a tagged
// node that has gone is left out with a warning.

#include <gtest/gtest.h>

#include <string>

#include "platform/sim/sim.h"
#include "scenario/CarAnim.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

using namespace platform;

namespace {

// Opens each scene named here on a simulated phone, drives it by tapping widgets by path and reads
// back which nodes are active, their scales and their texts. ScenarioScreen owns the simulation,
// and each test makes its own, so no state passes between tests. The order of calls matters: the
// tools appear once the last card is done, so finish_instructions comes before a tap on them, and
// crash follows it because the model is placed on the way. Cards are hidden by activity, while the
// findings panel, its groups and the particle nodes are hidden by a scale of 0, hence the two
// kinds of check.
const char* const kScenes[] = {"wall", "carcrash_single", "carcrash_double", "housedetection"};
const std::string kCards = "Canvas/Portrait/Instructions/";

// The members are initialised in the order written: phone needs sim and app needs phone, so they
// must not be reordered.
struct ScenarioScreen {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();

  // The size is set before the scene opens, so that the screen comes up as a portrait phone; the
  // step then runs its first frame.
  explicit ScenarioScreen(const std::string& scene) {
    app.screen().set_portrait_size(1080, 2340);
    phone.open_scene(scene);
    sim.step();
  }
  // Takes the ancestors into account: a button whose own flag is set still counts as hidden when
  // its card is.
  bool active(const std::string& path) { return phone.node(path).active_in_hierarchy(); }
  // Tapping a hidden widget fails here with its path. The assertion leaves this method and not the
  // test, so the lines after the call still run. The step at the end lets the press take effect
  // before the caller checks.
  void tap(const std::string& path) {
    ASSERT_TRUE(active(path)) << path << " is not shown to be tapped";
    sim.tap_widget(phone, path);
    sim.step();
  }
  // The local scale, so a node under a parent scaled to 0 still reports its own value.
  Vec3 scale(const std::string& path) { return phone.node(path).transform().local_scale(); }
  const std::string& text(const std::string& path) { return phone.component<Text>(path).text(); }
  // Through the four cards to the scenario's tools, the controls of the first card shown after
  // its animation.
  void finish_instructions() {
    // The first card shows its buttons after five seconds, and a tap before that would fail. The
    // order below is fixed too: Place's DoneButton appears once PlaceButton is pressed, and each
    // DoneButton brings up the next card.
    sim.step_seconds(5.1);
    tap(kCards + "Place/PlaceButton");
    tap(kCards + "Place/DoneButton");
    tap(kCards + "Zoom/DoneButton");
    tap(kCards + "Move/DoneButton");
    tap(kCards + "Particle/DoneButton");
  }
  // On the car screens, the crash car driven into what it hits: its effects start with the hit.
  void crash() {
    // A model without a Car is passed over, so a test can call this for any of the scenes.
    for (const auto& root : phone.node("Scenario/Model").children())
      if (Node* car = root->find_descendant("Car")) {
        car->get_component<CarAnim>()->into();
        // Long enough for the car to reach its obstacle; the log line then proves the hit, without
        // which later checks on the effects would fail for an unclear reason.
        sim.step_seconds(2.5);
        ASSERT_TRUE(phone.logged("hit detected"));
      }
  }
};

// The parameter is the name of the scene to open.
class ScenarioInstructions : public ::testing::TestWithParam<const char*> {};

TEST_P(ScenarioInstructions, StepThroughStartOverAndASecondPass) {
  ScenarioScreen s(GetParam());
  EXPECT_TRUE(s.active(kCards + "Place/Picture/Scan")) << "the scanning picture first";
  EXPECT_FALSE(s.active(kCards + "Place/PlaceButton"));
  EXPECT_FALSE(s.active(kCards + "Place/StartOver"));
  EXPECT_FALSE(s.active("Canvas/Portrait/Tools"));
  // The constructor has run one frame, so this stops just short of five seconds; the 0.3 below
  // brings the total to about 5.1.
  s.sim.step_seconds(4.8);
  EXPECT_FALSE(s.active(kCards + "Place/PlaceButton")) << "not before five seconds";
  s.sim.step_seconds(0.3);
  EXPECT_FALSE(s.active(kCards + "Place/Picture/Scan"));
  for (const char* shown : {"Place/Picture/Phone", "Place/PlaceButton", "Place/StartOver", "Place/Body"})
    EXPECT_TRUE(s.active(kCards + shown)) << shown << " is revealed after five seconds";

  s.tap(kCards + "Place/PlaceButton");
  EXPECT_TRUE(s.active("Scenario/Model")) << "Place puts the model on the indicator";
  EXPECT_FALSE(s.active("Placement Indicator"));
  EXPECT_TRUE(s.active(kCards + "Place/DoneButton"));
  EXPECT_FALSE(s.active(kCards + "Place/PlaceButton"));
  EXPECT_TRUE(s.active("Canvas/Portrait/Hints/ResetHint")) << "the chain's place step is done";

  s.tap(kCards + "Place/DoneButton");
  EXPECT_TRUE(s.active(kCards + "Zoom/Picture/Image"));
  // Just past the three seconds the picture is shown; the card's button has to work after that as
  // well.
  s.sim.step_seconds(3.05);
  EXPECT_TRUE(s.active(kCards + "Zoom")) << "the card stays, its picture goes";
  EXPECT_FALSE(s.active(kCards + "Zoom/Picture/Image"));
  s.tap(kCards + "Zoom/DoneButton");
  s.sim.step_seconds(3.05);
  EXPECT_FALSE(s.active(kCards + "Move/Picture/Image"));
  s.tap(kCards + "Move/DoneButton");
  EXPECT_TRUE(s.active(kCards + "Particle/Picture/Image"));

  // Start over: the model is hidden, not destroyed, so that Place shows it again.
  s.tap(kCards + "Particle/StartOver");
  // The tap has stepped one frame already; this one lets the restart settle before the checks.
  s.sim.step();
  // Existence is checked apart from activity: a destroyed model and a hidden one would both be out
  // of sight, but just the hidden one can be shown again.
  ASSERT_NE(s.phone.try_node("Scenario/Model"), nullptr);
  EXPECT_FALSE(s.active("Scenario/Model"));
  // The search by tag finds active nodes, so the obstacle drops out of it while its parent is
  // hidden.
  EXPECT_EQ(s.app.find_with_tag("obstacle"), nullptr) << "hidden with its rig";
  EXPECT_TRUE(s.active(kCards + "Place"));
  EXPECT_FALSE(s.active(kCards + "Particle"));
  EXPECT_TRUE(s.active("Placement Indicator"));
  // The button is there at once: the five-second wait is not repeated after starting over.
  EXPECT_TRUE(s.active(kCards + "Place/PlaceButton"));
  EXPECT_FALSE(s.active(kCards + "Place/DoneButton"));

  s.tap(kCards + "Place/PlaceButton");
  EXPECT_TRUE(s.active("Scenario/Model")) << "placed again";
  // A second obstacle would mean that Place had made another model instead of showing the hidden
  // one.
  EXPECT_EQ(s.app.find_all_with_tag("obstacle").size(), 1u);
  s.tap(kCards + "Place/DoneButton");
  EXPECT_FALSE(s.active(kCards + "Zoom/Picture/Image")) << "the zoom picture stays hidden on a second pass";
  s.tap(kCards + "Zoom/DoneButton");
  EXPECT_FALSE(s.active(kCards + "Move/Picture/Image")) << "so does the move picture";
  s.tap(kCards + "Move/DoneButton");
  EXPECT_TRUE(s.active(kCards + "Particle/Picture/Image")) << "the particle picture shows again";
  s.sim.step_seconds(3.05);
  EXPECT_FALSE(s.active(kCards + "Particle/Picture/Image"));
  s.tap(kCards + "Particle/DoneButton");
  // Finishing the last card hides the whole Instructions node, which the checks on single cards
  // would not show.
  EXPECT_FALSE(s.active("Canvas/Portrait/Instructions"));
  EXPECT_TRUE(s.active("Canvas/Portrait/Tools"));
}

TEST_P(ScenarioInstructions, AFindingTickedIsAnsweredCorrectAndTheOthersWrong) {
  ScenarioScreen s(GetParam());
  s.finish_instructions();
  // Ends in a slash, so that a group's name can be appended directly.
  const std::string groups = "Canvas/Findings/Card/Groups/";
  EXPECT_EQ(s.scale("Canvas/Findings"), Vec3(0.0f));
  s.tap("Canvas/Portrait/Tools/Findings");
  EXPECT_EQ(s.scale("Canvas/Findings"), Vec3(1.0f));
  // Oil is the group shown when the panel opens, before a tab is pressed.
  EXPECT_EQ(s.scale(groups + "Oil"), Vec3(1.0f));
  s.tap("Canvas/Findings/Card/Tabs/Harm");
  EXPECT_EQ(s.scale(groups + "Harm"), Vec3(1.0f));
  // With Harm at 1 and these four at 0, one group is shown at a time.
  for (const char* hidden : {"Oil", "Door", "Airbag", "People"}) EXPECT_EQ(s.scale(groups + hidden), Vec3(0.0f)) << hidden;

  // Findings 1 and 3 are ticked and 2 and 4 are not, so the answers must alternate; feedback that
  // ignored the ticks could not pass.
  s.tap(groups + "Harm/Finding1");
  s.tap(groups + "Harm/Finding3");
  EXPECT_TRUE(s.phone.component<Toggle>(groups + "Harm/Finding1").is_on());
  s.tap(groups + "Harm/Check");
  EXPECT_TRUE(s.active(groups + "Harm/Feedback"));
  EXPECT_EQ(s.text(groups + "Harm/Feedback/Answer1"), " Correct");
  EXPECT_EQ(s.text(groups + "Harm/Feedback/Answer2"), " Wrong");
  EXPECT_EQ(s.text(groups + "Harm/Feedback/Answer3"), " Correct");
  EXPECT_EQ(s.text(groups + "Harm/Feedback/Answer4"), " Wrong");
  EXPECT_EQ(s.text(groups + "Harm/Feedback/Score"), "2 von 4 Punkten abgehakt") << "in the language chosen, German";
  s.tap(groups + "Harm/Finding2");
  s.tap(groups + "Harm/Check");
  // The third tick gives 3. A score added to the earlier one would read 2 + 3 = 5.
  EXPECT_EQ(s.text(groups + "Harm/Feedback/Score"), "3 von 4 Punkten abgehakt") << "counted again at each press";
  s.sim.step_seconds(5.05);
  EXPECT_FALSE(s.active(groups + "Harm/Feedback")) << "the feedback goes after five seconds";

  s.tap("Canvas/Findings/Card/Close");
  EXPECT_EQ(s.scale("Canvas/Findings"), Vec3(0.0f));
  // Closing resets the group that was open as well as the panel around it.
  EXPECT_EQ(s.scale(groups + "Harm"), Vec3(0.0f));
}

TEST_P(ScenarioInstructions, TheEffectsToggleSwitchesTheParticleScalesAndIsStored) {
  ScenarioScreen s(GetParam());
  s.finish_instructions();
  // Comes before the searches below: the car's particles become active with the hit, and the
  // search by tag passes over inactive nodes.
  s.crash();
  // May be null, as not every scene has this node; the check on its scale further down is skipped
  // then.
  Node* sparks = s.app.find_with_tag("particle5");
  Node* first = s.app.find_with_tag("particle1");
  s.tap("Canvas/Portrait/Tools/Effects");
  EXPECT_TRUE(s.active("Canvas/Portrait/EffectsPanel"));
  EXPECT_FALSE(s.active("Canvas/Portrait/Tools")) << "the panel takes the column's place";
  const std::string toggle = "Canvas/Portrait/EffectsPanel/Card/Toggle";
  ASSERT_TRUE(s.phone.component<Toggle>(toggle).is_on());

  s.tap(toggle);
  s.sim.step();
  // The default of -1 tells a stored 0 from a setting that was not written.
  EXPECT_EQ(s.phone.prefs().get_int("Checkbox", -1), 0);
  // The landscape copy is not the one shown, yet it has to follow, or turning the phone would show
  // the old setting.
  EXPECT_FALSE(s.phone.component<Toggle>("Canvas/Landscape/EffectsPanel/Card/Toggle").is_on()) << "the copies agree";
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform().local_scale(), Vec3(0.0f));

  s.tap(toggle);
  s.sim.step();
  EXPECT_EQ(s.phone.prefs().get_int("Checkbox", -1), 1);
  // Switching on has to bring back the exact size, not a scale of 1; the sparks' size differs
  // slightly between the axes, so it is compared apart.
  EXPECT_EQ(first->transform().local_scale(), Vec3(0.024225f));
  if (sparks) EXPECT_EQ(sparks->transform().local_scale(), Vec3(0.024225f, 0.02422f, 0.02422f));

  s.tap("Canvas/Portrait/EffectsPanel/Card/Close");
  EXPECT_FALSE(s.active("Canvas/Portrait/EffectsPanel"));
  EXPECT_TRUE(s.active("Canvas/Portrait/Tools"));
}

// No name generator is given, so the tests are numbered by position: the suffix 0 is wall and 3 is
// housedetection. Reordering the list renames them.
INSTANTIATE_TEST_SUITE_P(Shipped, ScenarioInstructions, ::testing::ValuesIn(kScenes));

// A group of the panel or a particle node that has gone is left out with a warning; the others
// are still set and the frames go on.
TEST(ScenarioInstructionsMissing, AGoneTaggedNodeIsLeftOutAndTheFramesGoOn) {
  ScenarioScreen s("carcrash_single");
  s.finish_instructions();
  // particle2 is looked up and dereferenced below, so the crash has to have made it active first.
  s.crash();
  s.app.destroy(s.phone.node("Canvas/Findings/Card/Groups/Door"));
  s.app.destroy(*s.app.find_with_tag("particle2"));
  // Lets both removals take effect before the panel searches for its groups.
  s.sim.step();
  s.tap("Canvas/Portrait/Tools/Findings");
  // The warning names the tag and not the node, so it has to match the tag the Door group carried.
  EXPECT_TRUE(s.phone.logged(LogLevel::warning, "no active node bears the tag 'checkbox2'"));
  EXPECT_EQ(s.scale("Canvas/Findings"), Vec3(1.0f));
  // Switching tabs sets the scales of the groups again, so the missing one is met a second time
  // here.
  s.tap("Canvas/Findings/Card/Tabs/People");
  EXPECT_EQ(s.scale("Canvas/Findings/Card/Groups/People"), Vec3(1.0f));
  EXPECT_EQ(s.scale("Canvas/Findings/Card/Groups/Oil"), Vec3(0.0f));
  s.tap("Canvas/Findings/Card/Close");

  s.tap("Canvas/Portrait/Tools/Effects");
  s.tap("Canvas/Portrait/EffectsPanel/Card/Toggle");
  // The clock is compared around three more frames to show that the loop still runs after the
  // setting was applied without particle2.
  const double before = s.sim.time();
  s.sim.step(3);
  EXPECT_GT(s.sim.time(), before);
  EXPECT_EQ(s.app.find_with_tag("particle1")->transform().local_scale(), Vec3(0.0f)) << "the others get the setting";
  EXPECT_FALSE(s.phone.logged(LogLevel::error, "")) << "nothing failed";
}

}  // namespace
