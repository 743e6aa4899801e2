// The touch manipulations on the shipped scenario scenes, played with the runner's script steps as
// a trainee makes them, once the model is placed: a tap selects it, a pinch and a twist scale and
// turn it, the held + and - buttons step its scale, a drag on it tilts it and the Height slider
// raises it, in both layout copies, and a press on a button over the model stays the button's.
// What they did is read from the state dump.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/quaternion.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

#include "placement/DetectTouchMovement.h"
#include "placement/ObjectScalling.h"
#include "placement/rotateController.h"
#include "platform/core/scene.h"
#include "platform/files/json_file.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/runner/dump.h"
#include "platform/runner/script.h"
#include "platform/sim/sim.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/selectable.h"

using namespace platform;

namespace {

// What the scenes chose (tools/scenes/manipulation.py).
constexpr float kBase = 1000.0f;    // the rig's scale, the model's first size
constexpr float kZoomStep = 5.0f;   // ScaleInOut.Scale
constexpr float kTilt = 0.15f;      // rotateController._sensitivity
constexpr float kHeight = 0.5f;     // slider.xLimit, metres

struct Case {
  const char* scene;
  const char* root;  // the copy of the template inside the rig
};

bool near(Vec3 a, Vec3 b, float e = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, e)); }
bool same_turn(Quat a, Quat b, float e = 1e-5f) { return std::abs(glm::dot(a, b)) > 1.0f - e; }

Vec3 vec3(const Doc& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

struct ScreenBox {
  Vec2 min{1e9f}, max{-1e9f};
  Vec2 centre() const { return (min + max) * 0.5f; }
};

// Corner i of 8 of a box 1 across around the origin.
Vec3 unit_corner(int i) { return {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f}; }

std::string pixels(Vec2 p) { return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]"; }

// One finger down on `grip`, moved up 10 pixels a frame `steps` times, and lifted.
std::string drag_up(Vec2 grip, int steps) {
  std::string drag = R"({"touch_down": {"pixels": )" + pixels(grip) + R"(}}, {"wait": {"frames": 1}})";
  for (int i = 1; i <= steps; ++i)
    drag += R"(, {"touch_move": {"pixels": )" + pixels(grip + Vec2(0, 10 * i)) + R"(}}, {"wait": {"frames": 1}})";
  return drag + R"(, {"touch_up": {}}, {"wait": {"frames": 1}})";
}

class ScenarioManipulation : public ::testing::TestWithParam<Case> {
 protected:
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  std::ostringstream report;

  void SetUp() override {
    app.screen().set_portrait_size(1080, 2340);
    phone.open_scene(GetParam().scene);
    // The instruction cards, which cover the screen when it opens, put away as their last Done does.
    for (const char* copy : {"Portrait", "Landscape"}) phone.node(std::string("Canvas/") + copy + "/Instructions").set_active(false);
    play(R"({"wait_for_plane": {"timeout": 5, "surface": "floor"}}, {"wait": {"frames": 2}},
            {"tap": {"node": "Canvas/Portrait/Buttons/Place"}})");
    ASSERT_TRUE(rig().active_self());
  }
  void play(const std::string& steps) {
    PlayOptions o;
    o.report = &report;
    ScriptPlayer player(app, Script::parse(parse_json(R"({"steps": [)" + steps + "]}", "touch.json"), "touch.json"), o);
    player.play_to_end();
    EXPECT_EQ(player.failures(), std::vector<std::string>{}) << report.str();
  }

  Node& rig() { return phone.node("Scenario/Model"); }
  Node& obstacle() { return phone.node(std::string("Scenario/Model/") + GetParam().root); }
  const BoxCollider& box() { return phone.component<BoxCollider>("Scenario/Model"); }
  // A corner of the box in the rig's frame: each of x, y, z is -0.5 or 0.5 of its size.
  Vec3 corner(Vec3 side) { return box().center() + box().size() * side; }
  const Camera& camera() { return phone.component<Camera>("AR Camera"); }

  // The rig's box as the phone sees it: its eight corners on the screen.
  ScreenBox on_screen() {
    ScreenBox b;
    for (int i = 0; i < 8; ++i) {
      const Vec3 s = camera().world_to_screen(rig().transform().transform_point(corner(unit_corner(i))));
      b.min = glm::min(b.min, Vec2(s));
      b.max = glm::max(b.max, Vec2(s));
    }
    return b;
  }
  Node* hit(Vec2 screen) {
    const auto h = app.physics().raycast(camera().screen_point_to_ray(screen), 100.0f);
    return h ? h->node : nullptr;
  }

  // A node of the state dump by its path.
  static const Doc& in(const Doc& dump, const std::string& path) {
    for (const auto& n : dump.at("nodes"))
      if (n.at("path") == path) return n;
    throw std::runtime_error("no node '" + path + "' in the dump");
  }
  Doc dump() { return state_json(app, {}); }
};

}  // namespace

// The trainee steps back so that the model stands clear of the screen's left edge, where the first
// finger of a pinch or a twist goes down beside it.
TEST_P(ScenarioManipulation, TheTraineeSelectsScalesTurnsZoomsTiltsAndRaisesThePlacedModel) {
  play(R"({"walk": {"forward": -0.8}}, {"wait": {"frames": 2}})");
  const ScreenBox b = on_screen();
  const Vec2 on_model = b.centre();
  ASSERT_EQ(hit(on_model), &rig()) << "the box is what a finger on the model reaches";
  const Doc placed = dump();
  const Quat turned = rotation_from_euler(vec3(in(placed, "Scenario/Model").at("rotation")));
  const Vec3 placed_scale = obstacle().transform().lossy_scale();

  play(R"({"tap": {"pixels": )" + pixels(on_model) + "}}");
  EXPECT_EQ(ObjectScalling::selectedObject(app).try_get(), &rig());

  // A pinch whose first finger stays left of the model, on the floor: the selection holds, and the
  // 200 pixels the fingers spread add 200 to the rig's scale, a fifth of the model's first size.
  const Vec2 pinch{b.min.x + 30.0f, b.min.y + 80.0f};
  for (const Vec2 finger0 : {pinch - Vec2(50, 0), pinch - Vec2(150, 0)}) {
    ASSERT_GE(finger0.x, 0.0f);
    ASSERT_EQ(hit(finger0), nullptr) << pixels(finger0);
    ASSERT_TRUE(app.ui().raycast(finger0).empty()) << pixels(finger0) << " is on the UI";
  }
  play(R"({"pinch": {"center": )" + pixels(pinch) + R"(, "from": 100, "to": 300, "frames": 20}})");
  const Doc pinched = dump();
  EXPECT_TRUE(near(vec3(in(pinched, "Scenario/Model").at("scale")), Vec3(kBase + 200.0f), 1e-2f));
  EXPECT_TRUE(near(vec3(in(pinched, std::string("Scenario/Model/") + GetParam().root).at("scale")), Vec3(1.0f)));
  EXPECT_TRUE(near(obstacle().transform().lossy_scale(), placed_scale * 1.2f, 1e-6f)) << "1.2 times the table-top size";
  EXPECT_TRUE(same_turn(rotation_from_euler(vec3(in(pinched, "Scenario/Model").at("rotation"))), turned));

  // A twist of 45 degrees counter-clockwise turns the rig about its own vertical by the gain times
  // that, counter-clockwise seen from above; the spread stays, and so does the size.
  const Vec2 twist{b.min.x - 55.0f, b.min.y + 80.0f};
  ASSERT_EQ(hit(twist - Vec2(60, 0)), nullptr);
  play(R"({"twist": {"center": )" + pixels(twist) + R"(, "spread": 120, "degrees": 45, "frames": 20}})");
  const Doc twisted = dump();
  const Quat expected = turned * glm::angleAxis(glm::radians(45.0f * DetectTouchMovement::pinchTurnRatio), kUp);
  const Quat after_twist = rotation_from_euler(vec3(in(twisted, "Scenario/Model").at("rotation")));
  EXPECT_TRUE(same_turn(after_twist, expected, 1e-6f));
  EXPECT_TRUE(near(vec3(in(twisted, "Scenario/Model").at("scale")), Vec3(kBase + 200.0f), 1e-2f));

  // + held for 12 frames, then - for 30: the buttons step the scale by ScaleInOut.Scale a frame.
  play(R"({"touch_down": {"node": "Canvas/Portrait/Zoom/In"}}, {"wait": {"frames": 12}},
          {"touch_up": {}}, {"wait": {"frames": 1}})");
  EXPECT_TRUE(near(vec3(in(dump(), "Scenario/Model").at("scale")), Vec3(kBase + 200.0f + 12 * kZoomStep), 1e-2f));
  play(R"({"touch_down": {"node": "Canvas/Portrait/Zoom/Out"}}, {"wait": {"frames": 30}},
          {"touch_up": {}}, {"wait": {"frames": 1}})");
  const Doc zoomed = dump();
  EXPECT_TRUE(near(vec3(in(zoomed, "Scenario/Model").at("scale")), Vec3(kBase + 200.0f + (12 - 30) * kZoomStep), 1e-2f));
  EXPECT_TRUE(same_turn(rotation_from_euler(vec3(in(zoomed, "Scenario/Model").at("rotation"))), after_twist, 1e-6f))
      << "holding the buttons tilted nothing";

  // A drag of 120 pixels up the model tips it about its own x axis by 120 times the sensitivity,
  // backwards (rotateController turns by minus the pointer's movement).
  const Vec2 grip = on_screen().centre();
  ASSERT_EQ(hit(grip), &rig());
  play(drag_up(grip, 12));
  const Doc tilted = dump();
  EXPECT_TRUE(same_turn(rotation_from_euler(vec3(in(tilted, "Scenario/Model").at("rotation"))),
                        after_twist * glm::angleAxis(glm::radians(-120.0f * kTilt), kRight), 1e-6f));
  EXPECT_FALSE(phone.component<rotateController>("Scenario/Model")._isRotating);

  // The Height slider, tapped in its middle, reads 0.5 and puts the scenario's root half its
  // height above the floor, the model with it.
  play(R"({"tap": {"node": "Canvas/Portrait/Height/Slider"}})");
  const Doc raised = dump();
  EXPECT_FLOAT_EQ(in(raised, "Canvas/Portrait/Height/Slider").at("widgets")[0].at("value").get<float>(), 0.5f);
  EXPECT_TRUE(near(vec3(in(raised, "Scenario").at("position")), Vec3(0, 0.5f * kHeight, 0), 1e-6f));
  EXPECT_TRUE(near(vec3(in(raised, "Scenario/Model").at("position")),
                   vec3(in(tilted, "Scenario/Model").at("position")) + Vec3(0, 0.5f * kHeight, 0)));
}

// A tilt is a one-finger drag: a pinch and a twist that start on the model scale and turn it and tip
// nothing, and a short drag on it tips it a little. The model turns and grows about its middle, so
// after all three it still stands on the screen.
TEST_P(ScenarioManipulation, APinchAndATwistStartedOnTheModelTiltNothingAndTheModelStaysOnTheScreen) {
  const Vec2 centre = on_screen().centre();
  ASSERT_EQ(hit(centre - Vec2(50, 0)), &rig());
  const Quat turned = rig().transform().rotation();
  play(R"({"pinch": {"center": )" + pixels(centre) + R"(, "from": 100, "to": 400, "frames": 20}})");
  EXPECT_TRUE(near(vec3(in(dump(), "Scenario/Model").at("scale")), Vec3(kBase + 300.0f), 1e-2f));
  EXPECT_TRUE(same_turn(rig().transform().rotation(), turned, 1e-6f)) << "the pinch tipped the model";

  play(R"({"twist": {"center": )" + pixels(on_screen().centre()) + R"(, "spread": 160, "degrees": 45, "frames": 20}})");
  const Quat twisted = turned * glm::angleAxis(glm::radians(45.0f * DetectTouchMovement::pinchTurnRatio), kUp);
  EXPECT_TRUE(same_turn(rig().transform().rotation(), twisted, 1e-5f)) << "the twist turned it about its vertical only";

  const Vec2 grip = on_screen().centre();
  ASSERT_EQ(hit(grip), &rig());
  play(drag_up(grip, 6));
  EXPECT_TRUE(same_turn(rig().transform().rotation(), twisted * glm::angleAxis(glm::radians(-60.0f * kTilt), kRight), 1e-5f));

  // Every drawn part of the model is still on the screen.
  const Vec2 screen(app.screen().width(), app.screen().height());
  const auto each = [&](const auto& self, const Node& n) -> void {
    if (!n.active_self()) return;
    const Vec3 s = n.transform().lossy_scale();
    if (n.get_component<MeshRenderer>() && s.x * s.y * s.z != 0.0f)
      for (int i = 0; i < 8; ++i) {
        const Vec3 p = camera().world_to_screen(n.transform().transform_point(unit_corner(i)));
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y && p.z > 0)
            << n.path() << " is off the screen at " << p.x << ", " << p.y;
      }
    for (const auto& c : n.children()) self(self, *c);
  };
  each(each, obstacle());
}

// A button over the model takes the press: the button acts, the model is not pressed, and the
// finger's way over the button tilts nothing.
TEST_P(ScenarioManipulation, AButtonOverTheModelTakesThePressFromIt) {
  const Vec2 button = phone.widget_centre("Canvas/Portrait/Zoom/In");
  const Ray ray = camera().screen_point_to_ray(button);
  const float floor = rig().transform().position().y;
  rig().transform().set_position(ray.origin + ray.direction * ((floor - ray.origin.y) / ray.direction.y));
  ASSERT_EQ(hit(button), &rig()) << "the model lies under the button";
  const Quat turned = rig().transform().rotation();

  phone.touch_down(0, button);
  sim.step();
  for (int i = 1; i <= 4; ++i) {
    phone.touch_move(0, button + Vec2(8.0f * i));
    sim.step();
  }
  EXPECT_EQ(app.physics().pressed(), nullptr);
  EXPECT_FALSE(phone.component<rotateController>("Scenario/Model")._isRotating);
  phone.touch_up(0, button + Vec2(32.0f));
  sim.step();
  EXPECT_TRUE(same_turn(rig().transform().rotation(), turned)) << "the way over the button tilted nothing";
  EXPECT_TRUE(near(rig().transform().local_scale(), Vec3(kBase + 5 * kZoomStep), 1e-2f)) << "the button zoomed";
}

// The landscape copy's buttons and slider act on the same nodes as the portrait copy's.
TEST_P(ScenarioManipulation, TheLandscapeCopyZoomsAndRaisesTheSameModel) {
  phone.node("Canvas/Portrait").set_active(false);
  phone.node("Canvas/Landscape").set_active(true);
  app.screen().set_orientation(Orientation::landscape_left);
  play(R"({"wait": {"frames": 1}},
          {"touch_down": {"node": "Canvas/Landscape/Zoom/Out"}}, {"wait": {"frames": 10}}, {"touch_up": {}},
          {"wait": {"frames": 1}},
          {"touch_down": {"node": "Canvas/Landscape/Zoom/In"}}, {"wait": {"frames": 4}}, {"touch_up": {}},
          {"wait": {"frames": 1}},
          {"tap": {"node": "Canvas/Landscape/Height/Slider"}})");
  const Doc d = dump();
  EXPECT_TRUE(near(vec3(in(d, "Scenario/Model").at("scale")), Vec3(kBase - 6 * kZoomStep), 1e-2f));
  EXPECT_TRUE(near(vec3(in(d, "Scenario").at("position")), Vec3(0, 0.5f * kHeight, 0), 1e-6f));
}

// Every part of the model, the ones shown later included, lies inside the rig's box, so that a
// finger on any of them reaches the box.
TEST_P(ScenarioManipulation, TheBoxHoldsEveryPartOfTheModel) {
  const Vec3 lo = corner(Vec3(-0.5f)) - Vec3(1e-3f), hi = corner(Vec3(0.5f)) + Vec3(1e-3f);
  int parts = 0;
  const auto check = [&](const auto& self, const Node& n) -> void {
    if (n.get_component<MeshRenderer>()) {
      ++parts;
      for (int i = 0; i < 8; ++i) {
        const Vec3 at = rig().transform().inverse_transform_point(n.transform().transform_point(unit_corner(i)));
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(at, lo)) && glm::all(glm::lessThanEqual(at, hi)))
            << n.path() << " reaches " << at.x << ", " << at.y << ", " << at.z;
      }
    }
    for (const auto& child : n.children()) self(self, *child);
  };
  check(check, obstacle());
  EXPECT_GT(parts, 20);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ScenarioManipulation,
                         ::testing::Values(Case{"carcrash_single", "SingleCarCrash"}, Case{"carcrash_double", "DoubleCarCrash"},
                                           Case{"wall", "CarWallCrash"}, Case{"housedetection", "HouseFire"}),
                         [](const auto& info) { return std::string(info.param.scene); });
