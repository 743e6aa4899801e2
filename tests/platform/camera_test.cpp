// The camera's mappings between world, screen and viewport, against points worked out by hand
// from the field of view: a point on the edge of the view lies at distance d times tan(fov / 2)
// from the axis (times the aspect for the horizontal edges).

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/camera.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

struct ScreenCase {
  const char* name;
  int width, height;
  Orientation orientation;
  float field_of_view;
  Vec3 world;
  // Pixels, with the distance in front of the camera in z.
  Vec3 screen;
};

// tan(45°) = 1 and tan(30°) = 0.57735027: the top edge at distance 5 is 5 (or 2.8867513) above
// the axis; the right edge is that times width / height.
const ScreenCase kScreenCases[] = {
    {"centre", 1080, 2340, Orientation::portrait, 90.0f, {0.0f, 0.0f, -5.0f}, {540.0f, 1170.0f, 5.0f}},
    {"top edge", 1080, 2340, Orientation::portrait, 90.0f, {0.0f, 5.0f, -5.0f}, {540.0f, 2340.0f, 5.0f}},
    {"bottom-left corner", 1080, 2340, Orientation::portrait, 90.0f, {-5.0f * 1080.0f / 2340.0f, -5.0f, -5.0f},
     {0.0f, 0.0f, 5.0f}},
    {"right edge, 60 degrees", 1080, 2340, Orientation::portrait, 60.0f,
     {2.8867513f * 1080.0f / 2340.0f, 0.0f, -5.0f}, {1080.0f, 1170.0f, 5.0f}},
    {"a quarter up, 60 degrees", 1080, 2340, Orientation::portrait, 60.0f, {0.0f, 0.5f * 0.57735027f * 2.0f, -2.0f},
     {540.0f, 1755.0f, 2.0f}},
    {"landscape: top edge", 1080, 2340, Orientation::landscape_left, 90.0f, {0.0f, 5.0f, -5.0f},
     {1170.0f, 1080.0f, 5.0f}},
    {"landscape: right edge", 1080, 2340, Orientation::landscape_left, 90.0f, {5.0f * 2340.0f / 1080.0f, 0.0f, -5.0f},
     {2340.0f, 540.0f, 5.0f}},
    {"odd size: centre", 1081, 2341, Orientation::portrait, 60.0f, {0.0f, 0.0f, -3.0f}, {540.5f, 1170.5f, 3.0f}},
    {"odd size: top-right corner", 1081, 2341, Orientation::portrait, 90.0f, {1081.0f / 2341.0f, 1.0f, -1.0f},
     {1081.0f, 2341.0f, 1.0f}},
};

struct CameraTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  Node& eye = app.create_node("Eye");
  Camera& camera = eye.add_component<Camera>();

  void use(const ScreenCase& c) {
    app.screen().set_portrait_size(c.width, c.height);
    app.screen().set_orientation(c.orientation);
    camera.field_of_view = c.field_of_view;
  }
};

void expect_near(Vec3 got, Vec3 want, float tolerance, const char* name) {
  EXPECT_NEAR(got.x, want.x, tolerance) << name;
  EXPECT_NEAR(got.y, want.y, tolerance) << name;
  EXPECT_NEAR(got.z, want.z, tolerance) << name;
}

}  // namespace

TEST_F(CameraTest, WorldPointsLandOnTheScreenWhereTheFieldOfViewPutsThem) {
  for (const ScreenCase& c : kScreenCases) {
    use(c);
    expect_near(camera.world_to_screen(c.world), c.screen, 0.05f, c.name);
    expect_near(camera.screen_to_world(c.screen), c.world, 1e-4f, c.name);
  }
}

TEST_F(CameraTest, ViewportIsTheScreenOverItsSizeInBothOrientations) {
  for (const ScreenCase& c : kScreenCases) {
    use(c);
    const Vec2 size = app.screen().size();
    const Vec3 viewport{c.screen.x / size.x, c.screen.y / size.y, c.screen.z};
    expect_near(camera.world_to_viewport(c.world), viewport, 1e-4f, c.name);
    expect_near(camera.viewport_to_world(viewport), c.world, 1e-4f, c.name);
    expect_near(camera.viewport_to_screen(viewport), c.screen, 0.01f, c.name);
  }
}

TEST_F(CameraTest, ATurnedAndMovedCameraMapsThroughItsPose) {
  app.screen().set_portrait_size(1081, 2341);
  camera.field_of_view = 90.0f;
  // Yaw 90 turns the camera left: it looks along -x from (1, 2, 3).
  eye.transform().set_local_position({1.0f, 2.0f, 3.0f});
  eye.transform().set_local_euler({0.0f, 90.0f, 0.0f});
  expect_near(camera.world_to_screen({-3.0f, 2.0f, 3.0f}), {540.5f, 1170.5f, 4.0f}, 0.05f, "ahead");
  // Its right is world -z, its up world +y.
  expect_near(camera.world_to_screen({-3.0f, 6.0f, 3.0f - 4.0f * 1081.0f / 2341.0f}), {1081.0f, 2341.0f, 4.0f}, 0.05f,
              "top-right corner");
  expect_near(camera.screen_to_world({0.0f, 1170.5f, 2.0f}), {-1.0f, 2.0f, 3.0f + 2.0f * 1081.0f / 2341.0f}, 1e-4f,
              "left edge");
}

TEST_F(CameraTest, ARayThroughAScreenPointStartsAtTheCameraAndPointsThroughThatPixel) {
  app.screen().set_portrait_size(1080, 2340);
  camera.field_of_view = 90.0f;
  eye.transform().set_local_position({0.0f, 1.5f, 0.0f});
  const Ray centre = camera.screen_point_to_ray({540.0f, 1170.0f});
  expect_near(centre.origin, {0.0f, 1.5f, 0.0f}, 1e-6f, "origin");
  expect_near(centre.direction, kForward, 1e-6f, "centre");
  const Ray corner = camera.screen_point_to_ray({1080.0f, 2340.0f});
  const Vec3 want = glm::normalize(Vec3(1080.0f / 2340.0f, 1.0f, -1.0f));
  expect_near(corner.direction, want, 1e-5f, "top-right corner");
  EXPECT_NEAR(glm::length(corner.direction), 1.0f, 1e-6f);
}

TEST_F(CameraTest, ACameraWithATargetMapsOverTheTargetsPixelsNotTheScreens) {
  camera.target = std::make_shared<RenderTexture>(200, 100);
  camera.field_of_view = 90.0f;
  expect_near(camera.world_to_screen({0.0f, 1.0f, -1.0f}), {100.0f, 100.0f, 1.0f}, 0.01f, "top edge");
  expect_near(camera.world_to_screen({2.0f, 0.0f, -1.0f}), {200.0f, 50.0f, 1.0f}, 0.01f, "right edge");
}
