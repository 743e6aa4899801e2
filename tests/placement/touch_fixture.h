#pragma once
// A phone for the touch manipulations: a scene from JSON text whose camera, tagged "MainCamera",
// looks down -z from (0, 0, 10) at the origin under the screen's centre, and two fingers that go
// down in one frame and move in the next.

#include <string>

#include "platform/sim/sim.h"

struct TouchFixture {
  platform::Sim sim;
  platform::Sim::Phone& phone;

  // `nodes` after the camera, `templates` the scene's templates object (or empty).
  explicit TouchFixture(const std::string& nodes, double step = 1.0 / 60.0, const std::string& templates = "")
      : sim(step), phone(sim.add_phone()) {
    phone.open_scene_json(R"({"nodes": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, 10], "components": [{"type": "Camera"}]})" +
                          (nodes.empty() ? "" : ", " + nodes) + "]" +
                          (templates.empty() ? "" : R"(, "templates": )" + templates) + "}");
    sim.step();
  }

  platform::Vec2 centre() const { return phone.app().screen().size() * 0.5f; }

  // Fingers 0 and 1 go down at a0 and a1 (one frame), then move to b0 and b1 (one frame); they
  // stay down.
  void two_fingers(platform::Vec2 a0, platform::Vec2 a1, platform::Vec2 b0, platform::Vec2 b1) {
    phone.touch_down(0, a0);
    phone.touch_down(1, a1);
    sim.step();
    if (b0 != a0) phone.touch_move(0, b0);
    if (b1 != a1) phone.touch_move(1, b1);
    sim.step();
  }
  void lift() {
    phone.touch_up(0, phone.app().input().touch(0).position);
    phone.touch_up(1, phone.app().input().touch(1).position);
    sim.step();
  }
};
