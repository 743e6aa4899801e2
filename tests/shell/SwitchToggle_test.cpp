// The switch animation: taken from the authored switch when created (off position, colours), a
// switch that starts on slides to the mirror position at once, the eases and durations of the
// three tweens, switching back, and no tweens once the behaviour is gone.

#include "shell/SwitchToggle.h"

#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "shell_fixture.h"

using namespace platform;

namespace {

// The handle's Image has no colour in the scene, so kKnobOff is the default white. The other three
// repeat numbers written in the scene text and have to change with it.
const Color kBackOff{0.5f, 0.5f, 0.5f, 1}, kBackOn{0, 0.8f, 0.2f, 1}, kKnobOff{1, 1, 1, 1}, kKnobOn{0.9f, 0.9f, 0, 1};

// The handle is authored at x = -40 whether or not the switch is on, so the on position of 40 can
// only come from the animation.
std::string switch_scene(bool on) {
  return std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Switch", "components": [{"type": "RectTransform"}, {"type": "Toggle", "fields": {"isOn": )") +
         (on ? "true" : "false") + R"(}},
      {"type": "SwitchToggle", "fields": {"uiHandleRectTransform": "Canvas/Switch/Background/Handle",
        "backgroundActiveColor": [0, 0.8, 0.2], "handleActiveColor": [0.9, 0.9, 0]}}],
     "children": [{"name": "Background", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"color": [0.5, 0.5, 0.5]}}],
       "children": [{"name": "Handle", "components": [
         {"type": "RectTransform", "fields": {"anchoredPosition": [-40, 0]}}, {"type": "Image"}]}]}]}]})";
}

// For colours in the middle of a tween, where rounding shows. Finished tweens are compared
// exactly, because they have to land on the end value itself.
void expect_color(Color got, Color want, float tolerance = 1e-5f) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
  EXPECT_NEAR(got.a, want.a, tolerance);
}

}  // namespace

struct Switch : ShellTest {
  SwitchToggle& animation() { return get<SwitchToggle>("Canvas/Switch"); }
  Vec2 knob() { return get<RectTransform>("Canvas/Switch/Background/Handle").anchored_position; }
  Color back() { return get<Image>("Canvas/Switch/Background").color(); }
  Color knob_color() { return get<Image>("Canvas/Switch/Background/Handle").color(); }
};

TEST_F(Switch, ASwitchThatStartsOnSlidesToTheMirrorPositionAtOnce) {
  open(switch_scene(true));
  EXPECT_EQ(animation().handlePosition, Vec2(-40, 0)) << "taken before it moved";
  EXPECT_EQ(animation().backgroundDefaultColor, kBackOff);
  EXPECT_EQ(animation().handleDefaultColor, kKnobOff);
  EXPECT_EQ(Tweens::of(phone.app()).running(), 3);
  // Both handle tweens last 0.4 s and are finished here, while the background's 0.6 s tween is
  // still under way.
  sim.step(4);  // 0.4 s
  EXPECT_EQ(knob(), Vec2(40, 0));
  EXPECT_EQ(knob_color(), kKnobOn);
  // The background's out-quad at two thirds of its 0.6 s.
  expect_color(back(), {0.5f - 0.5f * 8 / 9, 0.5f + 0.3f * 8 / 9, 0.5f - 0.3f * 8 / 9, 1});
  // Two more steps reach 0.6 s, the end of the longest tween.
  sim.step(2);
  EXPECT_EQ(back(), kBackOn);
  EXPECT_EQ(Tweens::of(phone.app()).running(), 0);
}

TEST_F(Switch, TheHandleGoesBackFirstAndOvershootsWithInOutBack) {
  open(switch_scene(false));
  EXPECT_EQ(Tweens::of(phone.app()).running(), 0) << "off as authored: nothing moves";
  get<Toggle>("Canvas/Switch").set_is_on(true);
  // In-out-back at a quarter gives -0.0996818, so the handle stands at about -47.97 on its way
  // from -40 to 40. The curve is symmetric: halfway gives 0, and three quarters gives about 47.97.
  sim.step();  // a quarter of 0.4 s
  EXPECT_NEAR(knob().x, -40 + 80 * -0.0996818f, 1e-3f) << "it backs off beyond the off position first";
  sim.step();
  EXPECT_NEAR(knob().x, 0.0f, 1e-3f);
  sim.step();
  EXPECT_NEAR(knob().x, -40 + 80 * 1.0996818f, 1e-3f) << "and overshoots the on position";
  // Out-quad gives 1 - 0.25 * 0.25 = 0.9375, so red is 1 - 0.1 * 0.9375 = 0.90625 and blue is 1 -
  // 0.9375 = 0.0625.
  expect_color(knob_color(), {0.90625f, 0.90625f, 0.0625f, 1});  // out-quad at three quarters
  sim.step();
  EXPECT_EQ(knob(), Vec2(40, 0));

  get<Toggle>("Canvas/Switch").set_is_on(false);
  sim.step(6);
  EXPECT_EQ(knob(), Vec2(-40, 0));
  EXPECT_EQ(back(), kBackOff);
  EXPECT_EQ(knob_color(), kKnobOff);
}

TEST_F(Switch, SwitchingBackMidwayEndsAtTheLaterState) {
  open(switch_scene(false));
  get<Toggle>("Canvas/Switch").set_is_on(true);
  sim.step(2);
  get<Toggle>("Canvas/Switch").set_is_on(false);
  // Three tweens towards on and three towards off now write the same values. The later ones win
  // because each ends 0.2 s after its counterpart: the handle's at 0.6 s against 0.4 s, the
  // background's at 0.8 s against 0.6 s. The six steps below reach that last end.
  EXPECT_EQ(Tweens::of(phone.app()).running(), 6) << "the running tweens are not stopped";
  sim.step(6);
  EXPECT_EQ(knob(), Vec2(-40, 0));
  EXPECT_EQ(back(), kBackOff);
  EXPECT_EQ(knob_color(), kKnobOff);
}

TEST_F(Switch, OnceTheBehaviourIsGoneTheToggleStartsNoTweens) {
  open(switch_scene(false));
  // The Toggle outlives the animation on the same node, so the press below would still reach a
  // listener left behind. The count of zero shows that the behaviour took its listener with it.
  phone.app().destroy(animation());
  sim.step();
  get<Toggle>("Canvas/Switch").set_is_on(true);
  EXPECT_EQ(Tweens::of(phone.app()).running(), 0);
  EXPECT_EQ(get<Toggle>("Canvas/Switch").on_value_changed.listener_count(), 0);
}
