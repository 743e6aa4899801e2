#pragma once
// A small AR scene in the test room (tests/data/rooms/ar_room.json): the AR camera, the session
// origin with its raycast and anchor services, the placement indicator with its visual as child 0,
// and whatever a test adds. The phone looks at the floor away from the boxes; after `find_floor`
// the floor is a tracked plane under most of the screen, while the top of the screen looks past
// the floor's far edge (hits there lie outside the polygon and its bounds).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ar/ar_session.h"
#include "platform/ar/device.h"
#include "platform/ar/raycast_manager.h"
#include "platform/core/scene.h"
#include "platform/sim/sim.h"

struct PlacementScene : ::testing::Test {
  platform::Sim sim;
  platform::Sim::Phone& phone = sim.add_phone("phone", options());
  platform::App& app = phone.app();

  static platform::SimPhoneOptions options() {
    platform::SimPhoneOptions o;
    o.room = std::filesystem::path(RESCUE_AR_TEST_DATA) / "rooms" / "ar_room.json";
    return o;
  }

  // The AR camera, then `origin_components` on "AR Session Origin", then `more` nodes; templates
  // "Car" (tagged "obstacle", scale 2, a variant child at scale 0) and "Truck", "Bus", "Van",
  // "Bike".
  void open(const std::string& origin_components, const std::string& more = "") {
    const std::string tagged = R"("tag": "obstacle", "components": [{"type": "MeshRenderer"}])";
    phone.open_scene_json(R"({"templates": {
        "Car": {)" + tagged + R"(, "scale": [2, 2, 2], "children": [{"name": "Variant", "scale": [0, 0, 0]}]},
        "Truck": {)" + tagged + R"(}, "Bus": {)" + tagged + R"(}, "Van": {)" + tagged + R"(}, "Bike": {)" + tagged + R"(}},
      "nodes": [
        {"name": "AR Camera", "tag": "MainCamera", "components": [
          {"type": "Camera", "fields": {"fieldOfView": 60}}, {"type": "ArPoseDriver"}, {"type": "ArCameraManager"}]},
        {"name": "AR Session Origin", "components": [)" + origin_components + R"(]})" +
                          (more.empty() ? "" : ", " + more) + "]}");
    app.device().set_pose({{0.0f, 1.4f, 1.5f}, 90.0f, -50.0f});
  }
  static constexpr const char* kIndicator =
      R"({"name": "Indicator", "position": [9, 9, 9], "components": [{"type": "PlacementIndicator"}],
          "children": [{"name": "Visual"}, {"name": "Other"}]})";

  void find_floor() { sim.step_seconds(1.2); }

  std::vector<platform::ArRaycastHit> hits(platform::Vec2 screen, platform::TrackableType filter) {
    std::vector<platform::ArRaycastHit> out;
    phone.component<platform::ArRaycastManager>("AR Session Origin").raycast(screen, out, filter);
    return out;
  }
  // The middle of the screen's lower half: on the floor's polygon.
  platform::Vec2 on_floor() const { return {540.0f, 700.0f}; }
  // The top of the screen: past the floor's far edge.
  platform::Vec2 past_floor() const { return {540.0f, 2330.0f}; }

  // Error and warning lines written so far.
  std::vector<std::string> complaints() const {
    std::vector<std::string> out;
    for (const auto& line : phone.log().lines())
      if (line.level != platform::LogLevel::info) out.push_back(line.text);
    return out;
  }
  std::size_t nodes_named(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& root : app.scenes().current().roots()) n += root->name() == name;
    return n;
  }
};
