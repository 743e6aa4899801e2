// The OpenGL renderer, offscreen: pixel checks on pictures of small scenes (no golden images).

#include <gtest/gtest.h>


#include "platform/render/camera.h"
#include "platform/files/image_file.h"
#include "platform/render/offscreen.h"
#include "platform/sim/sim.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/raycaster.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

using namespace platform;

namespace {

struct Pixel {
  int r, g, b, a;
};

Pixel at(const Picture& p, int x, int y_from_bottom) {
  const int row = p.height - 1 - y_from_bottom;
  const std::size_t i = (static_cast<std::size_t>(row) * p.width + x) * 4;
  return {p.bgra[i + 2], p.bgra[i + 1], p.bgra[i], p.bgra[i + 3]};
}

struct RenderTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  void SetUp() override {
    app.screen().set_portrait_size(270, 585);
    app.set_renderer(make_offscreen_renderer());
  }
  Picture screen() {
    Picture p;
    app.renderer().read_screen(app, p);
    return p;
  }
};

}  // namespace

TEST_F(RenderTest, ARedBoxInFrontOfTheCameraShowsRedAtItsProjectedCentre) {
  Node& eye = app.create_node("Eye");
  auto& camera = eye.add_component<Camera>();
  camera.background = {0.0f, 0.0f, 1.0f, 1.0f};
  Node& box = app.create_node("Box");
  box.transform().set_local_position({0.6f, 0.3f, -4.0f});
  box.add_component<MeshRenderer>().color = {1.0f, 0.0f, 0.0f, 1.0f};
  sim.step();
  const Picture p = screen();
  ASSERT_EQ(p.width, 270);
  ASSERT_EQ(p.height, 585);
  const Vec3 centre = camera.world_to_screen(box.transform().position());
  const Pixel red = at(p, static_cast<int>(centre.x), static_cast<int>(centre.y));
  EXPECT_GT(red.r, 100);
  EXPECT_LT(red.g, 40);
  EXPECT_LT(red.b, 40);
  const Pixel corner = at(p, 5, 5);
  EXPECT_EQ(corner.b, 255) << "the background elsewhere";
  EXPECT_EQ(corner.r, 0);
}

TEST_F(RenderTest, AButtonsColourFillsItsRectAndTheRaycastThereHitsIt) {
  Node& canvas = app.create_node("Canvas");
  canvas.add_component<Canvas>();
  canvas.add_component<UiRaycaster>();
  Node& button = app.create_node("Button", &canvas);
  auto& rt = button.add_component<RectTransform>();
  rt.anchored_position = {-40, 100};
  rt.size_delta = {120, 60};
  button.add_component<Image>().set_color({0.0f, 0.8f, 0.2f, 1.0f});
  button.add_component<Button>();
  sim.step();
  const Picture p = screen();
  const Rect r = rt.screen_rect();
  for (Vec2 inside : {Vec2{r.x + 2, r.y + 2}, Vec2{r.x + r.width - 2, r.y + r.height - 2}, Vec2{r.x + 60, r.y + 30}}) {
    const Pixel px = at(p, static_cast<int>(inside.x), static_cast<int>(inside.y));
    EXPECT_EQ(px.r, 0);
    EXPECT_EQ(px.g, 204);
    EXPECT_EQ(px.b, 51);
    const auto hits = app.ui().raycast(inside);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().node, &button);
  }
  const Pixel outside = at(p, static_cast<int>(r.x - 3), static_cast<int>(r.y + 30));
  EXPECT_EQ(outside.g, 0);
  EXPECT_TRUE(app.ui().raycast({r.x - 3, r.y + 30}).empty());
}

TEST_F(RenderTest, AnUmlautTextDrawsGlyphs) {
  Node& canvas = app.create_node("Canvas");
  canvas.add_component<Canvas>();
  Node& label = app.create_node("Label", &canvas);
  auto& rt = label.add_component<RectTransform>();
  rt.size_delta = {250, 80};
  auto& text = label.add_component<Text>();
  text.set_text("ÄÖÜ äöü ß");
  text.set_font_size(40);
  text.set_color({1, 1, 1, 1});
  sim.step();
  const Picture p = screen();
  const Rect r = rt.screen_rect();
  int lit = 0;
  for (int y = static_cast<int>(r.y); y < r.y + r.height; ++y)
    for (int x = static_cast<int>(r.x); x < r.x + r.width; ++x) lit += at(p, x, y).r > 128;
  EXPECT_GT(lit, 200) << "the glyphs light pixels";
  EXPECT_LT(lit, static_cast<int>(r.width * r.height / 2));
}

TEST_F(RenderTest, ReadBackRowsRunFromTheTop) {
  Node& canvas = app.create_node("Canvas");
  canvas.add_component<Canvas>();
  Node& bar = app.create_node("TopBar", &canvas);
  auto& rt = bar.add_component<RectTransform>();
  rt.anchor_min = {0, 1};
  rt.anchor_max = {1, 1};
  rt.pivot = {0.5f, 1.0f};
  rt.size_delta = {0, 20};
  bar.add_component<Image>().set_color({1, 0, 0, 1});
  sim.step();
  const Picture p = screen();
  EXPECT_EQ(p.bgra[2], 255) << "row 0 is the top of the screen, where the red bar is";
  EXPECT_EQ(p.bgra[(static_cast<std::size_t>(p.height - 1) * p.width) * 4 + 2], 0) << "the last row is the bottom";

  // A camera target reads back the same way: blue ground below, red sky above.
  Node& eye = app.create_node("Eye");
  auto& camera = eye.add_component<Camera>();
  camera.background = {1, 0, 0, 1};
  camera.target = std::make_shared<RenderTexture>(64, 32);
  Node& ground = app.create_node("Ground");
  ground.transform().set_local_position({0, -1, -3});
  ground.transform().set_local_scale({100, 1, 100});
  auto& mesh = ground.add_component<MeshRenderer>();
  mesh.primitive = Primitive::plane;
  mesh.color = {0, 0, 1, 1};
  mesh.lit = false;
  sim.step();
  EXPECT_EQ(camera.target->version(), 1u);
  Picture target;
  app.renderer().read_pixels(app, *camera.target, target);
  ASSERT_EQ(target.width, 64);
  ASSERT_EQ(target.height, 32);
  EXPECT_EQ(target.bgra[2], 255) << "top row: sky";
  EXPECT_EQ(target.bgra[(31 * 64) * 4 + 0], 255) << "bottom row: ground";
}


