// The effects setting: restored from "Checkbox" on the first frame, mirrored and stored by the two
// toggles, applied to the tagged particle nodes every frame while a scenario root is active (with
// particle5's own y and z), and nothing at all while none is.

#include "progress/checboxsetting.h"

#include <optional>

#include "../shell/shell_fixture.h"

using namespace platform;

namespace {

// Builds small scenes around the effects component and checks the toggles, the stored value and
// the particle scales. The scene text has six roots, five tagged particles and two toggles whose
// change events call the component's two handlers. A test chooses whether the last root is active
// and how the toggles are authored, and writes a stored value before opening the scene if it needs
// one. Toggles and store change at once, particles at the next frame.
std::string effects_scene(bool roots_active, bool toggles_on) {
  const std::string on = toggles_on ? "true" : "false";
  std::string particles;
  // The starting scale of 0.5 is neither the effects scale nor zero, so an untouched particle can
  // be told from one the component has set.
  for (int i = 1; i <= 5; ++i)
    particles += std::string(i > 1 ? ", " : "") + "{\"name\": \"P" + std::to_string(i) + "\", \"tag\": \"particle" +
                 std::to_string(i) + "\", \"scale\": [0.5, 0.5, 0.5]}";
  return R"({"name": "Roots", "children": [{"name": "R0", "active": false}, {"name": "R1", "active": false},
      {"name": "R2", "active": false}, {"name": "R3", "active": false}, {"name": "R4", "active": false},
      {"name": "R5", "active": )" + std::string(roots_active ? "true" : "false") + R"(}]},
    {"name": "Particles", "children": [)" + particles + R"(]},
    {"name": "LandscapeEffects", "components": [{"type": "Toggle", "fields": {"isOn": )" + on + R"(}, "events": {"onValueChanged": [
      {"node": "Effects", "component": "checboxsetting", "handler": "click_checkbox1"}]}}]},
    {"name": "PortraitEffects", "components": [{"type": "Toggle", "fields": {"isOn": )" + on + R"(}, "events": {"onValueChanged": [
      {"node": "Effects", "component": "checboxsetting", "handler": "click_checkbox2"}]}}]},
    {"name": "Effects", "components": [{"type": "checboxsetting", "fields": {
      "landscapechecbox": "LandscapeEffects", "potraitcheckbox": "PortraitEffects",
      "next": ["Roots/R0", "Roots/R1", "Roots/R2", "Roots/R3", "Roots/R4", "Roots/R5"]}}]})";
}

}  // namespace

struct Effects : ShellTest {
  Vec3 scale(int i) { return phone.node("Particles/P" + std::to_string(i)).transform().local_scale(); }
  void expect_effects_scale() {
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(scale(i), Vec3(0.024225f)) << i;
    // The fifth particle has 0.02422 for y and z against 0.024225 elsewhere, so it needs its own
    // check.
    EXPECT_EQ(scale(5), Vec3(0.024225f, 0.02422f, 0.02422f));
  }
  void expect_scale(Vec3 s) {
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(scale(i), s) << i;
  }
  std::optional<int> stored() {
    // Keeps "never stored" apart from a stored 0, which means effects off.
    if (!phone.prefs().has_key("Checkbox")) return std::nullopt;
    return phone.prefs().get_int("Checkbox", -1);
  }
};

TEST_F(Effects, StoredOnBothTogglesOnAndTheParticlesAtTheEffectsScale) {
  phone.prefs().set_int("Checkbox", 1);
  // The toggles are authored off, so finding them on shows that the store wins.
  open(effects_scene(true, false));
  EXPECT_TRUE(on("LandscapeEffects"));
  EXPECT_TRUE(on("PortraitEffects"));
  EXPECT_EQ(app_lines().front(), "1") << "the bare number";
  expect_effects_scale();
  EXPECT_EQ(stored(), 1);
}

TEST_F(Effects, StoredOffShrinksTheParticlesEveryFrame) {
  phone.prefs().set_int("Checkbox", 0);
  open(effects_scene(true, true));
  EXPECT_FALSE(on("LandscapeEffects"));
  EXPECT_FALSE(on("PortraitEffects"));
  expect_scale(Vec3(0.0f));
  // Changed by hand to show that the zero scale is applied again on the next frame, not just once.
  phone.node("Particles/P3").transform().set_local_scale(Vec3(1.0f));
  sim.step();
  expect_scale(Vec3(0.0f));
}

TEST_F(Effects, WithNoRootActiveTheParticlesAreLeftAlone) {
  phone.prefs().set_int("Checkbox", 1);
  open(effects_scene(false, false));
  sim.step(3);
  // 0.5 is the authored scale: frames without an active root leave it, though the store says on.
  expect_scale(Vec3(0.5f));
  phone.node("Roots/R3").set_active(true);
  sim.step();
  expect_effects_scale();
}

TEST_F(Effects, AnEmptyStoreKeepsTheAuthoredTogglesUntilTheFirstPress) {
  open(effects_scene(true, true));
  EXPECT_TRUE(on("LandscapeEffects"));
  EXPECT_FALSE(stored().has_value());
  expect_effects_scale();
  // One press is enough: the other toggle and the store change before the frame is stepped, the
  // particles after it.
  get<Toggle>("LandscapeEffects").set_is_on(false);
  EXPECT_FALSE(on("PortraitEffects")) << "the other copy follows";
  EXPECT_EQ(stored(), 0);
  sim.step();
  expect_scale(Vec3(0.0f));
  get<Toggle>("PortraitEffects").set_is_on(true);
  EXPECT_TRUE(on("LandscapeEffects"));
  EXPECT_EQ(stored(), 1);
}

TEST_F(Effects, AMissingParticleNodeIsLeftOutAndTheFrameLoopGoesOn) {
  open(effects_scene(true, true));
  phone.app().destroy(phone.node("Particles/P2"));
  phone.node("Particles/P5").set_active(false);
  phone.node("Particles/P5").transform().set_local_scale(Vec3(0.5f));
  // P1 is put back to 0.5 so that its return to the effects scale proves the component still works
  // with P2 gone and P5 inactive.
  phone.node("Particles/P1").transform().set_local_scale(Vec3(0.5f));
  sim.step(2);
  EXPECT_EQ(scale(1), Vec3(0.024225f));
  EXPECT_EQ(scale(4), Vec3(0.024225f));
  EXPECT_EQ(scale(5), Vec3(0.5f)) << "an inactive node is not found";
  EXPECT_EQ(failures(), 0);
}
