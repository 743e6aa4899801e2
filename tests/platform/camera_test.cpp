// The camera's mappings between world, screen and viewport, against points worked out by hand
// from the field of view: the field of view is the angle across the picture's longer side, so a
// point on the edge of that side lies at distance d times tan(fov / 2) from the axis, and one on the
// edge of the shorter side at that times the short side over the long one.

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

// tan(45°) = 1 and tan(30°) = 0.57735027: in portrait the top edge at distance 5 is 5 (or
// 2.8867513) above the axis and the right edge is that times width / height; in landscape the right
// edge is 5 right of it and the top edge that times height / width.
const ScreenCase kScreenCases[] = {
    {"centre", 1080, 2340, Orientation::portrait, 90.0f, {0.0f, 0.0f, -5.0f}, {540.0f, 1170.0f, 5.0f}},
    {"top edge", 1080, 2340, Orientation::portrait, 90.0f, {0.0f, 5.0f, -5.0f}, {540.0f, 2340.0f, 5.0f}},
    {"bottom-left corner", 1080, 2340, Orientation::portrait, 90.0f, {-5.0f * 1080.0f / 2340.0f, -5.0f, -5.0f},
     {0.0f, 0.0f, 5.0f}},
    {"right edge, 60 degrees", 1080, 2340, Orientation::portrait, 60.0f,
     {2.8867513f * 1080.0f / 2340.0f, 0.0f, -5.0f}, {1080.0f, 1170.0f, 5.0f}},
    {"a quarter up, 60 degrees", 1080, 2340, Orientation::portrait, 60.0f, {0.0f, 0.5f * 0.57735027f * 2.0f, -2.0f},
     {540.0f, 1755.0f, 2.0f}},
    {"landscape: top edge", 1080, 2340, Orientation::landscape_left, 90.0f, {0.0f, 5.0f * 1080.0f / 2340.0f, -5.0f},
     {1170.0f, 1080.0f, 5.0f}},
    {"landscape: right edge", 1080, 2340, Orientation::landscape_left, 90.0f, {5.0f, 0.0f, -5.0f},
     {2340.0f, 540.0f, 5.0f}},
    {"landscape: a quarter right, 60 degrees", 1080, 2340, Orientation::landscape_left, 60.0f,
     {0.5f * 0.57735027f * 2.0f, 0.0f, -2.0f}, {1755.0f, 540.0f, 2.0f}},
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

// A phone's camera sensor turns with the phone: turning the screen does not zoom. A point keeps its
// distance in pixels from the middle of the picture, along the long side and across it.
TEST_F(CameraTest, TurningTheScreenKeepsThePicturesScale) {
  const struct {
    int width, height;
    float field_of_view;
  } sizes[] = {{1080, 2340, 62.0f}, {720, 1280, 62.0f}, {1440, 3120, 40.0f}};
  for (const auto& s : sizes) {
    app.screen().set_portrait_size(s.width, s.height);
    camera.field_of_view = s.field_of_view;
    for (const Vec3 world : {Vec3(0.3f, 0.0f, -2.0f), Vec3(0.0f, 0.25f, -2.0f), Vec3(-0.1f, 0.2f, -1.5f)}) {
      app.screen().set_orientation(Orientation::portrait);
      const Vec3 portrait = camera.world_to_screen(world) - Vec3(app.screen().size() * 0.5f, 0.0f);
      app.screen().set_orientation(Orientation::landscape_left);
      const Vec3 landscape = camera.world_to_screen(world) - Vec3(app.screen().size() * 0.5f, 0.0f);
      expect_near(landscape, portrait, 0.05f, "turned");
      // Back again through the landscape mapping.
      expect_near(camera.screen_to_world(landscape + Vec3(app.screen().size() * 0.5f, 0.0f)), world, 1e-4f, "back");
    }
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
  // The screen is portrait, the target wider than tall: 90 degrees across the target's width.
  camera.target = std::make_shared<RenderTexture>(200, 100);
  camera.field_of_view = 90.0f;
  expect_near(camera.world_to_screen({0.0f, 0.5f, -1.0f}), {100.0f, 100.0f, 1.0f}, 0.01f, "top edge");
  expect_near(camera.world_to_screen({1.0f, 0.0f, -1.0f}), {200.0f, 50.0f, 1.0f}, 0.01f, "right edge");
}
