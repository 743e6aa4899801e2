// Plane placement on the shipped scenario scenes, played as a trainee does it with a script: scan
// until the floor is found, see the indicator, Place puts the model on the floor under it (drawn
// there, on the picture), Reset brings it back upright after it was moved, turned and scaled. The
// pictures are read back from the offscreen renderer.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

#include "platform/ar/ar_session.h"
#include "platform/core/scene.h"
#include "platform/files/json_file.h"
#include "platform/render/camera.h"
#include "platform/render/offscreen.h"
#include "platform/render/render_backend.h"
#include "platform/runner/script.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

struct Pixel {
  int r, g, b;
};

Pixel at(const Texture& p, int x, int y_from_bottom) {
  const std::size_t i = (static_cast<std::size_t>(p.height - 1 - y_from_bottom) * p.width + x) * 4;
  return {p.bgra[i + 2], p.bgra[i + 1], p.bgra[i]};
}

// How many pixels of the 21 x 21 square around `centre` pass `test`.
template <class Test>
int around(const Texture& p, Vec3 centre, Test test) {
  int n = 0;
  for (int dy = -10; dy <= 10; ++dy)
    for (int dx = -10; dx <= 10; ++dx) {
      const int x = static_cast<int>(centre.x) + dx, y = static_cast<int>(centre.y) + dy;
      if (x >= 0 && y >= 0 && x < p.width && y < p.height && test(at(p, x, y))) ++n;
    }
  return n;
}

// The models' reds (the saloon's paint, the house's roof tiles), lit: nothing in the hall's
// picture in front of the far cabinet is that red.
bool red(Pixel p) { return p.r > 70 && p.r > 2 * p.g && p.r > 2 * p.b; }
// The indicator's ring, unlit cyan.
bool cyan(Pixel p) { return p.r < 80 && p.g > 180 && p.b > 180; }

bool near(Vec3 a, Vec3 b, float e = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, e)); }
bool same_turn(Quat a, Quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

struct Case {
  const char* scene;
  const char* root;  // the template's root node, the copy inside the rig `Scenario/Model`
  const char* probe;  // a point on a red face of the model that the phone sees, to find on the picture
  const char* place_key;
  const char* reset_key;
  const char* after_reset;  // the hint the chain shows once Reset is done
  float scale;  // the model is shown at 1:scale, as large as it stands whole in the picture
  std::vector<std::pair<const char*, float>> variant_scales;
};

class ScenarioPlacement : public ::testing::TestWithParam<Case> {
 protected:
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  std::ostringstream report;

  void SetUp() override {
    app.screen().set_portrait_size(1080, 2340);
    app.set_renderer(make_offscreen_renderer());
    phone.open_scene(GetParam().scene);
    // The instruction cards, which cover the screen when it opens, put away as their last Done does.
    for (const char* copy : {"Portrait", "Landscape"}) phone.node(std::string("Canvas/") + copy + "/Instructions").set_active(false);
  }
  void play(const std::string& steps) {
    PlayOptions o;
    o.report = &report;
    ScriptPlayer player(app, Script::parse(parse_json(R"({"steps": [)" + steps + "]}", "place.json"), "place.json"), o);
    player.play_to_end();
    EXPECT_EQ(player.failures(), std::vector<std::string>{}) << report.str();
  }
  Texture picture() {
    Texture p;
    app.renderer().read_screen(app, p);
    return p;
  }
  // The rig that Place puts on the indicator, and the copy of the template in it.
  Node& model() { return phone.node("Scenario/Model"); }
  Node& obstacle() { return phone.node(std::string("Scenario/Model/") + GetParam().root); }
  Node& indicator() { return phone.node("Placement Indicator"); }
  Vec3 on_screen(Vec3 world) { return phone.component<Camera>("AR Camera").world_to_screen(world); }
};

}  // namespace

TEST_P(ScenarioPlacement, TheTraineeScansPlacesTheModelOnTheFloorAndResetsIt) {
  const Case& c = GetParam();
  play(R"({"wait": {"frames": 1}},
          {"expect": {"active": "Canvas/MoveHint"}},
          {"expect": {"inactive": "Placement Indicator/Visual"}},
          {"expect": {"inactive": "Scenario/Model"}},
          {"wait_for_plane": {"timeout": 5, "surface": "floor"}},
          {"wait": {"frames": 2}},
          {"expect": {"inactive": "Canvas/MoveHint"}},
          {"expect": {"active": "Placement Indicator/Visual"}})");
  const auto& planes = app.ar().planes();
  const auto found = std::find_if(planes.begin(), planes.end(), [](const ArPlane& p) { return p.surface == "floor"; });
  ASSERT_NE(found, planes.end());
  const float floor = found->pose.position.y;
  EXPECT_NEAR(indicator().transform().position().y, floor, 1e-4f) << "the indicator lies on the floor";
  const Texture scanned = picture();
  EXPECT_GT(around(scanned, on_screen(indicator().transform().position() + Vec3(0.3f, 0.01f, 0.0f)), cyan), 20)
      << "the ring shows on the floor";

  play(R"({"tap": {"node": "Canvas/Portrait/Buttons/Place"}})");
  EXPECT_TRUE(model().active_self()) << "the scenario root the manager watches is active";
  EXPECT_EQ(app.find_with_tag("obstacle"), &obstacle()) << "\"obstacle\" finds the model's root";
  for (Node* n : {&model(), &obstacle()}) {
    EXPECT_TRUE(near(n->transform().position(), indicator().transform().position())) << n->path();
    EXPECT_TRUE(same_turn(n->transform().rotation(), indicator().transform().rotation())) << n->path();
  }
  EXPECT_NEAR(obstacle().transform().position().y, floor, 1e-4f) << "the model stands on the floor";
  EXPECT_TRUE(near(obstacle().transform().lossy_scale(), Vec3(1.0f / c.scale), 1e-6f)) << "at 1:" << c.scale;
  EXPECT_EQ(phone.prefs().get_int(c.place_key, -1), 1) << "the tutorial's place step is done too";
  const Texture placed = picture();
  const Vec3 probe = on_screen(phone.node(std::string("Scenario/Model/") + c.root + "/" + c.probe).transform().position());
  EXPECT_GT(around(placed, probe, red), 200) << "the model is drawn where it stands, at " << probe.x << ", " << probe.y;
  EXPECT_EQ(around(scanned, probe, red), 0) << "and was not there before";

  // A cone beside it; then the model is moved, turned, tilted and scaled, the rig and the copy in it
  // alike, and the trainee aims elsewhere.
  play(R"({"tap": {"node": "Canvas/Portrait/Extras/Cone"}})");
  // The rig is tagged "up" as well, so that the instruction screens' cancel takes it away.
  Node* cone = nullptr;
  for (Node* n : app.find_all_with_tag("up"))
    if (n != &model()) cone = n;
  ASSERT_NE(cone, nullptr);
  EXPECT_EQ(cone->parent(), nullptr) << "an extra is a root of the scene";
  EXPECT_TRUE(near(cone->transform().lossy_scale(), obstacle().transform().lossy_scale())) << "at the model's scale";
  const Vec3 cone_at = cone->transform().position();
  for (Node* n : {&model(), &obstacle()}) {
    n->transform().set_position(n->transform().position() + Vec3(0.4f, 0.0f, -0.3f));
    n->transform().set_rotation(rotation_from_euler({-30, 40, 0}));
  }
  model().transform().set_local_scale(Vec3(1300.0f));
  obstacle().transform().set_local_scale(Vec3(1.8f));
  play(R"({"walk": {"right": 0.3}}, {"wait": {"frames": 10}})");
  ASSERT_FALSE(near(indicator().transform().position(), cone_at, 0.1f)) << "the indicator followed the aim";

  play(R"({"tap": {"node": "Canvas/Portrait/Buttons/Reset"}})");
  for (Node* n : {&model(), &obstacle()}) {
    EXPECT_TRUE(near(n->transform().position(), indicator().transform().position())) << n->path();
    EXPECT_TRUE(same_turn(n->transform().rotation(), indicator().transform().rotation())) << n->path();
  }
  EXPECT_EQ(obstacle().transform().local_scale(), Vec3(1.0f));
  EXPECT_EQ(model().transform().local_scale(), Vec3(1300.0f)) << "the rig keeps the size a pinch gave it";
  EXPECT_TRUE(near(cone->transform().position(), cone_at)) << "the reset leaves the extras where they are";
  for (const auto& [variant, scale] : c.variant_scales)
    EXPECT_EQ(phone.node(std::string("Scenario/Model/") + c.root + "/" + variant).transform().local_scale(), Vec3(scale))
        << variant;
  EXPECT_EQ(phone.prefs().get_int(c.reset_key, -1), 1);
  EXPECT_TRUE(phone.node(std::string("Canvas/Portrait/Hints/") + c.after_reset).active_self());
}

const std::vector<std::pair<const char*, float>> kCarVariants = {
    {"Car/Default", 0.3f}, {"Car/FrontCrash", 0.0f}, {"Car/SideCrash", 0.0f}, {"Car/TopCrash", 0.0f}};

INSTANTIATE_TEST_SUITE_P(
    Shipped, ScenarioPlacement,
    ::testing::Values(
        Case{"carcrash_single", "SingleCarCrash", "Car/Default/DoorSeamMiddleLeft", "place", "reset", "NextHint", 13, kCarVariants},
        Case{"carcrash_double", "DoubleCarCrash", "Car/Default/DoorSeamMiddleLeft", "doubleplace", "doublereset", "NextHint", 14,
             kCarVariants},
        Case{"wall", "CarWallCrash", "Car/Default/DoorSeamMiddleLeft", "wallplace", "wallreset", "NextHint", 11, kCarVariants},
        Case{"housedetection", "HouseFire", "House/RoofFront", "houseplace", "housereset", "HumanHint", 13, {}}),
    [](const auto& info) { return std::string(info.param.scene); });
