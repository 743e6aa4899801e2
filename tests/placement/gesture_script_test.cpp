// A pinch and a twist scripted through the runner, as a person makes them, on a model that
// carries the pinch and twist behaviours: the state dumps show its scale and its turn.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "placement/DetectTouchMovement.h"
#include "platform/runner/headless.h"

namespace {

struct Scratch {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "rescue-ar-gestures";
  Scratch() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~Scratch() { std::filesystem::remove_all(dir); }
  std::string file(const std::string& name) const { return (dir / name).string(); }
};

const nlohmann::json& node(const nlohmann::json& dump, const std::string& path) {
  for (const auto& n : dump.at("nodes"))
    if (n.at("path") == path) return n;
  throw std::runtime_error("no node '" + path + "' in the dump");
}

}  // namespace

TEST(Gestures, AScriptedPinchScalesTheModelAndATwistTurnsIt) {
  Scratch s;
  const std::string script = R"({"steps": [
    {"pinch": {"center": [540, 1170], "from": 200, "to": 400, "frames": 20}},
    {"dump": ")" + s.file("pinched.json") + R"("},
    {"twist": {"center": [540, 1170], "spread": 300, "degrees": 45, "frames": 20}},
    {"dump": ")" + s.file("twisted.json") + R"("}
  ]})";
  std::ofstream(s.file("gestures.json")) << script;
  std::ostringstream out, err;
  ASSERT_EQ(platform::run_headless({"--scene-file", std::string(RESCUE_AR_TEST_DATA) + "/scenes/touch_model.json",
                                    "--script", s.file("gestures.json"), "--data-dir", s.file("data")},
                                   out, err),
            0)
      << err.str();
  const auto pinched = nlohmann::json::parse(std::ifstream(s.file("pinched.json")));
  const auto twisted = nlohmann::json::parse(std::ifstream(s.file("twisted.json")));

  // Spread by 200 pixels: ObjectScalling adds one unit a pixel to every axis of the model it
  // selected under finger 0, and nothing turned.
  const auto& model = node(pinched, "Model");
  for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(model["scale"][axis].get<float>(), 201.0f) << axis;
  EXPECT_NEAR(model["rotation"][1].get<float>(), 0.0f, 1e-4f);
  // scaling narrows and raises its node by the frame's duration times the pinch times 0.02.
  const float k = 200.0f / 60.0f * 0.02f;
  const auto& plinth = node(pinched, "Plinth");
  EXPECT_NEAR(plinth["scale"][0].get<float>(), 1.0f - k, 1e-4f);
  EXPECT_NEAR(plinth["scale"][1].get<float>(), 1.0f, 1e-6f);
  EXPECT_NEAR(plinth["scale"][2].get<float>(), 1.0f - k, 1e-4f);
  EXPECT_NEAR(plinth["position"][1].get<float>(), -3.0f + k, 1e-4f);

  // Turned 45 degrees counter-clockwise on the screen: the model turns by the gain times that,
  // counter-clockwise seen from above, and the spread that stayed the same left its scale.
  const auto& turned = node(twisted, "Model");
  EXPECT_NEAR(turned["rotation"][1].get<float>(), 45.0f * DetectTouchMovement::pinchTurnRatio, 1e-2f);
  EXPECT_NEAR(turned["rotation"][0].get<float>(), 0.0f, 1e-3f);
  EXPECT_NEAR(turned["scale"][0].get<float>(), 201.0f, 1e-2f);
  EXPECT_NEAR(node(twisted, "Plinth")["scale"][0].get<float>(), 1.0f - k, 1e-4f);
}
