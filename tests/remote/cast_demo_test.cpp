// The cast demo as `rescue-ar --cast-demo --headless --audiences N` runs it, in this process on
// the shipped scenes: a broadcaster and two or three audience phones join one channel from the
// cast menu, each audience watches the broadcaster and draws a stroke of its own, every stroke
// arrives on the broadcaster as dots and on no audience, and the broadcaster shows the newest
// audience's camera.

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

// The user ids that a phone's log says its picture `image` was pointed at, in order.
std::vector<std::string> shown_users(const std::string& log, const std::string& phone, const std::string& image) {
  std::vector<std::string> users;
  std::istringstream lines(log);
  const std::string mark = "\"" + image + "\" shows user ";
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("[" + phone + "] ", 0) == 0 && line.find(mark) != std::string::npos)
      users.push_back(line.substr(line.find(mark) + mark.size()));
  return users;
}

// The user id a phone's engine joined as.
std::string own_user(const std::string& log, const std::string& phone) {
  std::istringstream lines(log);
  const std::string mark = "JoinChannelSuccessHandler: uid = ";
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("[" + phone + "] ", 0) == 0 && line.find(mark) != std::string::npos)
      return line.substr(line.find(mark) + mark.size());
  return "";
}

TEST(CastDemo, EveryAudienceWatchesTheBroadcasterWhoAloneDrawsEachOnesStroke) {
  // Three points make 9 dots (two rounds of midpoints), five make 17, two make 5: the count tells
  // whose arrived.
  const std::vector<std::vector<std::pair<double, double>>> strokes = {
      {{0.3, 0.6}, {0.35, 0.62}, {0.4, 0.6}},
      {{0.5, 0.4}, {0.55, 0.42}, {0.6, 0.4}, {0.65, 0.38}, {0.7, 0.4}},
      {{0.2, 0.3}, {0.25, 0.3}}};
  const int dots[] = {9, 17, 5};
  for (const int audiences : {2, 3}) {
    SCOPED_TRACE(std::to_string(audiences) + " audience phones");
    TempFolder dir("cast-demo-" + std::to_string(audiences));
    const auto dump_step = [&](const std::string& phone) {
      return R"(, {"dump": ")" + (dir / (phone + "-dump.json")).string() + R"("})";
    };
    const std::string broadcaster =
        dir.write("broadcaster.json", R"({"steps": [)" + join_steps("JoinBroadcast") + R"(, {"wait": {"seconds": 3}})" +
                                          dump_step("broadcaster") + "]}")
            .string();
    std::vector<std::string> args = {"--cast-demo", "--audiences", std::to_string(audiences), "--size", "270x585",
                                     "--data-dir", (dir / "data").string(), "--broadcaster-script", broadcaster};
    for (int k = 0; k < audiences; ++k) {
      // Each audience joins a little later than the one before: the newest is the last.
      std::string script = audience_script(strokes[k]);
      script.insert(script.find('[') + 1, R"({"wait": {"frames": )" + std::to_string(1 + 10 * k) + "}}, ");
      script.insert(script.rfind(']'), dump_step("audience-" + std::to_string(k + 1)));
      args.push_back("--audience-script");
      args.push_back(dir.write("audience-" + std::to_string(k + 1) + ".json", script).string());
    }
    std::ostringstream out, err;
    const int status = run_headless(args, out, err);
    ASSERT_EQ(status, 0) << "every expect holds: " << out.str() << err.str();
    const std::string log = err.str();
    const std::string caster = own_user(log, "broadcaster");
    ASSERT_FALSE(caster.empty()) << log;

    int expected_dots = 0;
    for (int k = 1; k <= audiences; ++k) {
      const std::string phone = "audience-" + std::to_string(k);
      SCOPED_TRACE(phone);
      EXPECT_NE(out.str().find(phone + ": scene 'MainScene'"), std::string::npos) << out.str();
      EXPECT_NE(log.find("[" + phone + "] "), std::string::npos) << "its lines carry its name";
      EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / phone / "preferences.sqlite"));
      EXPECT_EQ(shown_users(log, phone, "mainImage"), std::vector<std::string>{caster}) << "it watches the broadcaster only";
      const auto dump = nlohmann::json::parse(std::ifstream(dir / (phone + "-dump.json")));
      EXPECT_EQ(nodes_under(dump, "AR Session Origin/DrawAnchor"), 0) << "an audience phone draws no stroke";
      expected_dots += dots[k - 1];
    }
    const auto on_broadcaster = shown_users(log, "broadcaster", "myImage");
    ASSERT_FALSE(on_broadcaster.empty());
    EXPECT_EQ(on_broadcaster.back(), own_user(log, "audience-" + std::to_string(audiences)))
        << "the broadcaster's second picture shows the newest audience";
    const auto dump = nlohmann::json::parse(std::ifstream(dir / "broadcaster-dump.json"));
    EXPECT_EQ(nodes_under(dump, "AR Session Origin/DrawAnchor"), expected_dots) << "every stroke is drawn on the broadcaster";
  }
}

}  // namespace
