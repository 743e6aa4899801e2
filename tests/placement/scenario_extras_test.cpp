// The extras on the shipped scenario scenes, played as a trainee plays them: once the instruction
// cards are done the ring shows again under the screen's middle and the extras' card says that
// Cone and Triangle put what they make on it; the trainee aims beside the model, presses Cone,
// aims at its other side, presses Triangle, and sees both standing there, at the model's scale.
// The pictures are read back from the offscreen renderer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

#include "platform/core/scene.h"
#include "platform/files/json_file.h"
#include "platform/render/camera.h"
#include "platform/render/offscreen.h"
#include "platform/render/render_backend.h"
#include "platform/runner/script.h"
#include "platform/sim/sim.h"
#include "platform/ui/graphic.h"

using namespace platform;

namespace {

struct Case {
  const char* scene;
  const char* root;
  int width, height;
};

struct Pixel {
  int r, g, b;
};

// The cone's orange and the triangle's red, lit; the floor, the room and the models' other colours
// near them are neither.
bool orange(Pixel p) { return p.r > 120 && p.g > 0.2 * p.r && p.g < 0.6 * p.r && p.b < 0.25 * p.r; }
bool red(Pixel p) { return p.r > 90 && p.g < 0.2 * p.r && p.b < 0.2 * p.r; }

class ScenarioExtras : public ::testing::TestWithParam<Case> {
 protected:
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  std::ostringstream report;
  std::string copy;

  void SetUp() override {
    const Case& c = GetParam();
    app.screen().set_portrait_size(std::min(c.width, c.height), std::max(c.width, c.height));
    if (c.width > c.height) app.screen().set_orientation(Orientation::landscape_left);
    app.set_renderer(make_offscreen_renderer());
    phone.open_scene(c.scene);
    sim.step();
    copy = c.width > c.height ? "Landscape" : "Portrait";
  }
  void play(const std::string& steps) {
    PlayOptions o;
    o.report = &report;
    ScriptPlayer player(app, Script::parse(parse_json(R"({"steps": [)" + steps + "]}", "extras.json"), "extras.json"), o);
    player.play_to_end();
    ASSERT_EQ(player.failures(), std::vector<std::string>{}) << report.str();
  }
  Texture picture() {
    Texture p;
    app.renderer().read_screen(app, p);
    return p;
  }
  // How many pixels of the square of `half` pixels either side of `at` pass `test`.
  template <class Test>
  int around(const Texture& p, Vec3 at, int half, Test test) {
    int n = 0;
    for (int dy = -half; dy <= half; ++dy)
      for (int dx = -half; dx <= half; ++dx) {
        const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
        if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
        const std::size_t i = (static_cast<std::size_t>(p.height - 1 - y) * p.width + x) * 4;
        n += test(Pixel{p.bgra[i + 2], p.bgra[i + 1], p.bgra[i]});
      }
    return n;
  }
  Node& indicator() { return phone.node("Placement Indicator"); }
  Vec3 on_screen(Vec3 world) { return phone.component<Camera>("AR Camera").world_to_screen(world); }
  // The extras made so far: the roots tagged "up" (the model's rig is tagged so too, under `Scenario`).
  std::vector<Node*> extras_made() {
    std::vector<Node*> out;
    for (Node* n : app.find_all_with_tag("up"))
      if (n->parent() == nullptr) out.push_back(n);
    return out;
  }
};

}  // namespace

TEST_P(ScenarioExtras, TheRingShowsOnceTheCardsAreDoneAndTheExtrasStandWhereItWasAimed) {
  const std::string cards = "Canvas/" + copy + "/Instructions/";
  play(R"({"wait_for_plane": {"timeout": 5, "surface": "floor"}}, {"wait": {"seconds": 5.2}},
          {"tap": {"node": ")" + cards + R"(Place/PlaceButton"}}, {"expect": {"inactive": "Placement Indicator"}},
          {"tap": {"node": ")" + cards + R"(Place/DoneButton"}}, {"tap": {"node": ")" + cards + R"(Zoom/DoneButton"}},
          {"tap": {"node": ")" + cards + R"(Move/DoneButton"}}, {"expect": {"inactive": "Placement Indicator"}},
          {"tap": {"node": ")" + cards + R"(Particle/DoneButton"}}, {"wait": {"frames": 2}},
          {"expect": {"active": "Placement Indicator"}}, {"expect": {"active": "Placement Indicator/Visual"}},
          {"expect": {"active": "Placement Indicator/Visual/Aim"}}, {"expect": {"inactive": "Placement Indicator/Visual/Ring0"}},
          {"expect": {"text": "Canvas/)" + copy + R"(/Extras/Aim/Text", "equals": "Auf den Ring"}})");
  const Node& model = phone.node(std::string("Scenario/Model/") + GetParam().root);
  const Vec3 scale = model.transform().lossy_scale();
  ASSERT_LT(glm::distance(indicator().transform().position(), model.transform().position()), 1e-3f)
      << "the ring shows where the model was placed";
  // The aiming reticle marks a spot beside the model instead of covering it: narrower on the screen
  // than the model's car or house is.
  const Camera& camera = phone.component<Camera>("AR Camera");
  const Node& aim = phone.node("Placement Indicator/Visual/Aim");
  float aim_span = 0;
  for (const auto& part : aim.children())
    aim_span = std::max(aim_span, glm::distance(Vec2(camera.world_to_screen(part->transform().position())),
                                                Vec2(camera.world_to_screen(aim.transform().position()))));
  EXPECT_LT(2 * aim_span, 0.25f * static_cast<float>(std::min(app.screen().width(), app.screen().height())))
      << "the aiming ring spans " << 2 * aim_span << " pixels";

  // Beside the model, right of it and then left of it: its half width and a little more.
  struct Extra {
    const char* button;
    float walk;  // metres right
    bool (*colour)(Pixel);
    float height;  // metres, at real size
  };
  const Extra extras[] = {{"Cone", 0.5f, orange, 0.5f}, {"Triangle", -1.0f, red, 0.49f}};
  for (const Extra& e : extras) {
    SCOPED_TRACE(e.button);
    play(R"({"walk": {"right": )" + std::to_string(e.walk) + R"(}}, {"wait": {"frames": 10}})");
    const Vec3 ring = indicator().transform().position();
    ASSERT_GT(glm::distance(ring, model.transform().position()), 0.3f) << "the ring followed the aim";
    const Vec3 middle = on_screen(ring + Vec3(0.0f, 0.5f * e.height * scale.y, 0.0f));
    const Texture before = picture();
    const std::vector<Node*> earlier = extras_made();
    play(R"({"tap": {"node": "Canvas/)" + copy + "/Extras/" + e.button + R"("}}, {"wait": {"frames": 1}})");
    const std::vector<Node*> now = extras_made();
    ASSERT_EQ(now.size(), earlier.size() + 1) << "one extra more";
    Node* made = *std::find_if(now.begin(), now.end(), [&](Node* n) { return std::find(earlier.begin(), earlier.end(), n) == earlier.end(); });
    EXPECT_LT(glm::distance(made->transform().position(), ring), 1e-4f) << "on the ring";
    EXPECT_LT(glm::distance(made->transform().lossy_scale(), scale), 1e-6f) << "at the model's scale";
    const Texture after = picture();
    // As high on the screen as it stands beside the model: a car of the model is 1.44 m high.
    const float high = on_screen(ring + Vec3(0.0f, e.height * scale.y, 0.0f)).y - on_screen(ring).y;
    EXPECT_GT(high, 10.0f) << "it stands " << high << " pixels high";
    const int added = around(after, middle, 20, e.colour) - around(before, middle, 20, e.colour);
    EXPECT_GE(added, 0.05f * high * high) << "drawn at " << middle.x << ", " << middle.y << ", " << high << " pixels high";
    EXPECT_TRUE(middle.x > 0 && middle.y > 0 && middle.x < app.screen().width() && middle.y < app.screen().height());
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ScenarioExtras,
                         ::testing::Values(Case{"carcrash_single", "SingleCarCrash", 1080, 2340},
                                           Case{"carcrash_double", "DoubleCarCrash", 1080, 2340},
                                           Case{"wall", "CarWallCrash", 1080, 2340},
                                           Case{"housedetection", "HouseFire", 1080, 2340},
                                           Case{"carcrash_single", "SingleCarCrash", 2340, 1080},
                                           Case{"housedetection", "HouseFire", 2340, 1080}),
                         [](const auto& info) {
                           return std::string(info.param.scene) + "_" + std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });
