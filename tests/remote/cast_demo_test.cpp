// The cast demo as `rescue-ar --cast-demo --headless --audiences 2` runs it, in this process on
// the shipped scenes: a broadcaster and two audience phones join one channel from the cast menu,
// each audience draws a stroke of its own, and both strokes arrive on the broadcaster as dots.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runner/headless.h"
#include "platform/sim/temp_folder.h"

using namespace platform;

namespace {

const std::string kMenu = "Canvas/Portrait/CastMenu/Backdrop/Card/";

// The trainee's way into the channel "demo" with the role's button.
std::string join_steps(const std::string& button) {
  return R"({"wait": {"frames": 1}}, {"tap": {"node": ")" + kMenu + R"(ChannelName"}}, {"type": "demo"},
            {"wait": {"frames": 1}}, {"tap": {"node": ")" +
         kMenu + button + R"("}})";
}

// Joins, watches for a second, and draws a stroke through the points (fractions of the screen).
std::string audience_script(const std::vector<std::pair<double, double>>& points) {
  std::ostringstream steps;
  steps << R"({"steps": [)" << join_steps("JoinAudience") << R"(, {"wait": {"seconds": 1}},
            {"expect": {"active": "Canvas/Portrait/AudienceScreen"}})";
  for (std::size_t i = 0; i < points.size(); ++i)
    steps << R"(, {")" << (i == 0 ? "touch_down" : "touch_move") << R"(": {"fraction": [)" << points[i].first << ", "
          << points[i].second << R"(]}}, {"wait": {"frames": 1}})";
  steps << R"(, {"touch_up": {}}, {"wait": {"frames": 2}}]})";
  return steps.str();
}

int nodes_under(const nlohmann::json& dump, const std::string& path) {
  int n = 0;
  for (const auto& node : dump.at("nodes")) n += node.at("path").get<std::string>().rfind(path + "/", 0) == 0;
  return n;
}

TEST(CastDemo, TwoAudiencesEachDrawAStrokeAndTheBroadcasterGetsBoth) {
  TempFolder dir("cast-demo-two");
  const std::string broadcaster =
      dir.write("broadcaster.json", R"({"steps": [)" + join_steps("JoinBroadcast") + R"(, {"wait": {"seconds": 3}},
                  {"dump": ")" + (dir / "broadcaster-dump.json").string() + R"("}]})")
          .string();
  // Three points make 9 dots (two rounds of midpoints), five make 17: the count tells whose arrived.
  const std::string first = dir.write("first.json", audience_script({{0.3, 0.6}, {0.35, 0.62}, {0.4, 0.6}})).string();
  const std::string second =
      dir.write("second.json", audience_script({{0.5, 0.4}, {0.55, 0.42}, {0.6, 0.4}, {0.65, 0.38}, {0.7, 0.4}})).string();
  std::ostringstream out, err;
  const int status = run_headless({"--cast-demo", "--audiences", "2", "--size", "270x585", "--data-dir",
                                   (dir / "data").string(), "--broadcaster-script", broadcaster, "--audience-script", first,
                                   "--audience-script", second},
                                  out, err);
  ASSERT_EQ(status, 0) << "every expect holds: " << out.str() << err.str();
  EXPECT_NE(out.str().find("broadcaster: scene 'MainScene'"), std::string::npos) << out.str();
  for (const char* phone : {"audience-1", "audience-2"}) {
    EXPECT_NE(out.str().find(std::string(phone) + ": scene 'MainScene'"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("[" + std::string(phone) + "] "), std::string::npos) << "its lines carry its name";
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / phone / "preferences.sqlite")) << phone;
  }
  const auto dump = nlohmann::json::parse(std::ifstream(dir / "broadcaster-dump.json"));
  EXPECT_EQ(nodes_under(dump, "AR Session Origin/DrawAnchor"), 9 + 17) << "both strokes are drawn on the broadcaster";
}

}  // namespace
