// Dots (mesh renderers of `Primitive::dot`, the strokes' dots) drawn by the OpenGL renderer,
// offscreen: all dots of a camera in one draw call however many and of whatever colours; each
// round, in its flat colour, where its centre projects, as large as its sphere; only on the
// camera's layers, hidden by meshes in front; and the same picture as when each dot was a coarse
// sphere of its own draw.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "camera_kinds.h"
#include "platform/render/camera.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_renderer.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

struct Pixel {
  int r, g, b;
  bool operator==(const Pixel&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
  }
};

Pixel at(const Texture& p, Vec2 screen) {
  const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
  const int row = p.height - 1 - y;
  const std::size_t i = (static_cast<std::size_t>(row) * p.width + x) * 4;
  return {p.bgra[i + 2], p.bgra[i + 1], p.bgra[i]};
}

const Color kBackground{0.0f, 0.0f, 0.6f, 1.0f};

struct DotDrawing : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  GlRenderer* renderer = nullptr;
  void SetUp() override {
    app.screen().set_portrait_size(270, 585);
    auto owned = std::make_unique<GlRenderer>(make_offscreen_context(), false);
    renderer = owned.get();
    app.set_renderer(std::move(owned));
  }
  Node& dot(Node* parent, Vec3 position, Vec3 scale, Color color, int layer = 2) {
    Node& n = app.create_node("dot", parent);
    n.transform().set_position(position);
    n.transform().set_local_scale(scale);
    n.set_layer(layer);
    auto& mesh = n.add_component<MeshRenderer>();
    mesh.primitive = Primitive::dot;
    mesh.lit = false;
    mesh.color = color;
    return n;
  }
  Texture picture(const Camera& camera) {
    Texture p;
    if (camera.target)
      app.renderer().read_pixels(app, *camera.target, p);
    else
      app.renderer().read_screen(app, p);
    return p;
  }
};

using render_test::CameraKind;

class DotsForEveryCamera : public DotDrawing, public ::testing::WithParamInterface<CameraKind> {};

}  // namespace

TEST_P(DotsForEveryCamera, ADotIsARoundDiscOfItsColourWhereItsCentreProjectsAsLargeAsItsSphere) {
  Node& eye = app.create_node("Eye");
  auto& camera = eye.add_component<Camera>();
  camera.background = kBackground;
  if (GetParam() == CameraKind::render_texture) camera.target = std::make_shared<RenderTexture>(270, 585);
  if (GetParam() == CameraKind::follows_device) camera.follow_device = true;
  camera.culling_mask = ~(1u << 3);
  sim.step();
  const Transform& view = eye.transform();
  const auto ahead = [&](float right, float up, float distance) {
    return view.position() + view.forward() * distance + view.right() * right + view.up() * up;
  };
  Node& anchor = app.create_node("DrawAnchor");
  // Straight ahead, 1 across at 4: its outline is the circle of sight lines that touch a sphere
  // of radius 0.5 at 4, f tan(asin(0.5 / 4)) pixels of radius with f = 292.5 / tan(30 degrees).
  dot(&anchor, ahead(0.0f, 0.0f, 4.0f), Vec3(1.0f), {1.0f, 0.0f, 0.0f, 1.0f});
  const Vec3 green_at = ahead(0.55f, -1.3f, 5.0f);
  dot(&anchor, green_at, Vec3(0.3f), {0.0f, 1.0f, 0.0f, 1.0f});
  // On a layer the camera does not draw.
  const Vec3 hidden_layer_at = ahead(-0.6f, 1.2f, 5.0f);
  dot(&anchor, hidden_layer_at, Vec3(0.3f), {1.0f, 1.0f, 0.0f, 1.0f}, 3);
  // Behind a box.
  const Vec3 behind_at = ahead(0.6f, 1.2f, 5.0f);
  dot(&anchor, behind_at, Vec3(0.3f), {1.0f, 1.0f, 0.0f, 1.0f});
  Node& box = app.create_node("Box");
  box.transform().set_position(ahead(0.48f, 0.96f, 4.0f));
  box.transform().set_rotation(view.rotation());
  box.transform().set_local_scale(Vec3(0.5f));
  box.add_component<MeshRenderer>().color = {1.0f, 1.0f, 1.0f, 1.0f};
  sim.step();
  const Texture p = picture(camera);
  const Vec3 centre = camera.world_to_screen(ahead(0.0f, 0.0f, 4.0f));
  const float radius = 292.5f / std::tan(glm::radians(30.0f)) * std::tan(std::asin(0.5f / 4.0f));
  EXPECT_EQ(at(p, centre), (Pixel{255, 0, 0})) << "flat colour, never lit";
  for (int k = 0; k < 16; ++k) {
    const float a = glm::two_pi<float>() * static_cast<float>(k) / 16.0f;
    const Vec2 dir(std::cos(a), std::sin(a));
    EXPECT_EQ(at(p, Vec2(centre) + dir * (radius - 2.5f)), (Pixel{255, 0, 0})) << "inside the outline at " << k;
    const Pixel out = at(p, Vec2(centre) + dir * (radius + 2.5f));
    EXPECT_NE(out, (Pixel{255, 0, 0})) << "outside the outline at " << k;
  }
  EXPECT_EQ(at(p, camera.world_to_screen(green_at)), (Pixel{0, 255, 0}));
  const Pixel layer = at(p, camera.world_to_screen(hidden_layer_at));
  EXPECT_FALSE(layer.r > 200 && layer.g > 200 && layer.b < 50) << "its layer is not drawn";
  const Pixel covered = at(p, camera.world_to_screen(behind_at));
  EXPECT_GT(covered.b, 100) << "the white box in front of it shows, not the yellow dot";
}

INSTANTIATE_TEST_SUITE_P(Kinds, DotsForEveryCamera, render_test::kCameraKinds, render_test::camera_kind_name);

TEST_F(DotDrawing, AThousandDotsOfThreeColoursAreOneDrawForEachCameraThatSeesThem) {
  app.create_node("Eye").add_component<Camera>();
  Node& map = app.create_node("Map");
  auto& into_target = map.add_component<Camera>();
  into_target.target = std::make_shared<RenderTexture>(64, 96);
  into_target.depth = -1;
  Node& overlay = app.create_node("Overlay");
  auto& blind = overlay.add_component<Camera>();
  blind.depth = 1;
  blind.culling_mask = 1u << 0;
  app.create_node("Box").add_component<MeshRenderer>();
  Node& anchor = app.create_node("DrawAnchor");
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}};
  for (int i = 0; i < 1000; ++i)
    dot(&anchor, {0.02f * static_cast<float>(i % 40) - 0.4f, 0.1f * static_cast<float>(i / 40) - 1.2f, -5.0f},
        Vec3(0.15f), colours[i / 40 % 3]);
  const auto frame = [&] {
    sim.step();
    Texture screen;
    app.renderer().read_screen(app, screen);
    return renderer->draw_counts();
  };
  GlRenderer::DrawCounts counts = frame();
  EXPECT_EQ(counts.dots, 2u) << "the eye's and the target's camera; the overlay draws no dot's layer";
  EXPECT_EQ(counts.meshes, 3u) << "the box, once for each camera";

  renderer->batch_dots = false;
  counts = frame();
  EXPECT_EQ(counts.dots, 2000u) << "a dot a draw, as before";
  renderer->batch_dots = true;

  anchor.set_active(false);
  EXPECT_EQ(frame().dots, 0u);
  anchor.set_active(true);
  EXPECT_EQ(frame().dots, 2u);
  app.destroy(anchor);
  sim.step();
  EXPECT_EQ(frame().dots, 0u) << "cleared";
}

// Dots over the view on a grid, none overlapping: straight ahead and near the edges (where
// perspective stretches the outline), small and large, one flattened and turned. Drawn each as a
// coarse sphere (120 triangles) the outline is a polygon inside the sphere's; drawn in one batch
// it is the sphere's own: the same pixels in the same colours, and a few more along the rims.
TEST_F(DotDrawing, TheBatchedDotsShowTheSamePictureAsTheDotsDrawnOneByOne) {
  Node& eye = app.create_node("Eye");
  auto& camera = eye.add_component<Camera>();
  camera.background = kBackground;
  Node& anchor = app.create_node("DrawAnchor");
  anchor.transform().set_local_position({0.1f, 0.0f, 0.0f});
  int made = 0;
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 4; ++col, ++made) {
      const float x = -0.9f + 0.6f * static_cast<float>(col), y = -2.0f + 0.8f * static_cast<float>(row);
      const float size = 0.2f + 0.05f * static_cast<float>(made % 5);
      Node& d = dot(&anchor, {x, y, -5.0f + 0.2f * static_cast<float>(made % 3)}, Vec3(size),
                    {0.2f + 0.03f * static_cast<float>(made), 1.0f - 0.04f * static_cast<float>(made), 0.5f, 1.0f});
      if (made == 9) {
        d.transform().set_local_scale({0.45f, 0.2f, 0.3f});
        d.transform().set_local_euler({20.0f, 0.0f, 35.0f});
      }
    }
  sim.step();
  const Texture batched = picture(camera);
  renderer->batch_dots = false;
  sim.step();
  const Texture one_by_one = picture(camera);
  ASSERT_EQ(batched.bgra.size(), one_by_one.bgra.size());
  const Pixel bg{0, 0, 153};
  int old_dots = 0, lost = 0, gained = 0, recoloured = 0;
  for (int y = 0; y < batched.height; ++y)
    for (int x = 0; x < batched.width; ++x) {
      const Vec2 where(static_cast<float>(x), static_cast<float>(y));
      const Pixel before = at(one_by_one, where), now = at(batched, where);
      if (before != bg) ++old_dots;
      if (before != bg && now == bg) ++lost;
      if (before == bg && now != bg) ++gained;
      if (before != bg && now != bg && before != now) ++recoloured;
    }
  ASSERT_GT(old_dots, 5000);
  EXPECT_EQ(recoloured, 0);
  EXPECT_LT(lost, old_dots / 100) << "nothing of the old dots is lost but the odd rim pixel";
  EXPECT_LT(gained, old_dots / 8) << "the polygon's outline lies within the sphere's: a thin rim more";
}
