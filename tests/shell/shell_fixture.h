#pragma once
// A phone at a step of 0.1 s (waits of 3 and 5 s end on a frame of their own) with small scenes
// written in the tests, and the scene's preference manager, which the shell's behaviours reach
// through the shared instance.

#include <gtest/gtest.h>

#include <string>

#include "platform/sim/sim.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

// The preference manager node that every scene below carries first.
inline const char* const kPrefsNode = R"({"name": "Prefs", "components": [{"type": "PlayerPrefsManager"}]})";

struct ShellTest : ::testing::Test {
  platform::Sim sim{0.1};
  platform::Sim::Phone& phone = sim.add_phone();

  // Opens a scene of the given roots (after the manager); the first frame runs.
  void open(const std::string& roots) {
    phone.open_scene_json(std::string(R"({"nodes": [)") + kPrefsNode + ", " + roots + "]}");
    sim.step();
  }
  bool active(const std::string& path) { return phone.node(path).active_self(); }
  template <class T>
  T& get(const std::string& path) {
    return phone.component<T>(path);
  }
  std::string text(const std::string& path) { return get<platform::Text>(path).text(); }
  bool on(const std::string& path) { return get<platform::Toggle>(path).is_on(); }
  // The lines of the app's own code: the engine's scene lines left out.
  std::vector<std::string> app_lines() {
    std::vector<std::string> out;
    for (const auto& line : phone.lines())
      if (line.rfind("Loaded scene", 0) != 0 && line.rfind("Opened scene", 0) != 0) out.push_back(line);
    return out;
  }
  int failures() {
    int n = 0;
    for (const auto& line : phone.log().lines()) n += line.level == platform::LogLevel::error;
    return n;
  }
};
