// Particles drawn by the OpenGL renderer, offscreen: soft round sprites facing the camera, for the
// screen's camera, a render-texture camera and a camera that follows the device; sorted back to
// front; hidden by meshes in front of them; only on the camera's layers.

#include <gtest/gtest.h>

#include "camera_kinds.h"
#include "platform/fx/particle_emitter.h"
#include "platform/render/camera.h"
#include "platform/render/offscreen.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// Channels are held as ints in red, green, blue order, whatever order the texture stores its bytes
// in.
struct Pixel {
  int r, g, b;
};

// `screen` counts y from the bottom, but the texture's row 0 is the top, hence the flip: in a
// picture 585 high, y = 0 reads row 584. Fractions are cut off, and nothing checks bounds, so the
// point must lie inside the picture. The bytes are blue, green, red, alpha, so red is at offset 2.
Pixel at(const Texture& p, Vec3 screen) {
  const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
  const int row = p.height - 1 - y;
  const std::size_t i = (static_cast<std::size_t>(row) * p.width + x) * 4;
  return {p.bgra[i + 2], p.bgra[i + 1], p.bgra[i]};
}

struct ParticleDrawing : ::testing::Test {
  // `sim` stays declared before `phone` and `app`: members are initialised in declaration order,
  // and both references come out of it.
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  void SetUp() override {
    app.screen().set_portrait_size(270, 585);
    app.set_renderer(make_offscreen_renderer());
  }
  // Particles that stay where they are born, all of one colour.
  ParticleEmitter& cloud(const std::string& name, Vec3 position, Color color, float size,
                         ParticleEmitter::Blend blend = ParticleEmitter::Blend::alpha) {
    Node& n = app.create_node(name);
    n.transform().set_position(position);
    auto& e = n.add_component<ParticleEmitter>();
    e.speed = 0.0f;
    e.rate = 60.0f;
    e.lifetime = 10.0f;
    // With equal start and end values, size and colour don't vary with a particle's age, so the
    // expected pixels don't depend on how old it is.
    e.start_size = e.end_size = size;
    e.start_color = e.end_color = color;
    e.blend = blend;
    return e;
  }
  Texture screen() {
    Texture p;
    app.renderer().read_screen(app, p);
    return p;
  }
};

}  // namespace

using render_test::CameraKind;

class EveryCamera : public ParticleDrawing, public ::testing::WithParamInterface<CameraKind> {
 protected:
  // Null until the test body sets it; `picture()` dereferences it unchecked.
  Camera* camera = nullptr;
  // What the camera shows now.
  Texture picture() {
    // The two sources differ in size, 270 x 585 for the screen and 64 x 96 for the target, so a
    // point to sample has to come from this camera's own `world_to_screen`.
    if (!camera->target) return screen();
    Texture p;
    app.renderer().read_pixels(app, *camera->target, p);
    return p;
  }
};

TEST_P(EveryCamera, ABrightEmitterInFrontOfItColoursThePixelsThere) {
  Node& eye = app.create_node("Eye");
  camera = &eye.add_component<Camera>();
  camera->background = {0.0f, 0.0f, 0.6f, 1.0f};
  if (GetParam() == CameraKind::render_texture) camera->target = std::make_shared<RenderTexture>(64, 96);
  // Over the room's picture, from the phone's pose.
  if (GetParam() == CameraKind::follows_device) camera->follow_device = true;
  // This step runs before the eye's transform is read below, because a camera that follows the
  // device takes its pose from the phone.
  sim.step();
  // The point is 4 units ahead but a little right of and below the middle, so a mirrored or
  // flipped picture would put the glow at another pixel.
  const Vec3 ahead = eye.transform().position() + eye.transform().forward() * 4.0f +
                     eye.transform().right() * 0.3f - eye.transform().up() * 0.2f;
  const Vec3 there = camera->world_to_screen(ahead);
  // Read before the emitter exists. Behind a camera that follows the device lies the room's
  // picture, not a known colour, so the check below is on the gain and not on a fixed value.
  const Pixel before = at(picture(), there);

  cloud("Glow", ahead, {1.0f, 0.9f, 0.2f, 1.0f}, 0.8f, ParticleEmitter::Blend::additive);
  sim.step();
  const Texture after = picture();
  const Pixel lit = at(after, there);
  EXPECT_GT(lit.r + lit.g, before.r + before.g + 150) << "light added over what was there";
  EXPECT_GT(lit.r, 200);
  EXPECT_EQ(at(after, {2, 2, 0}).r, at(picture(), {2, 2, 0}).r) << "nothing added far from it";
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryCamera, render_test::kCameraKinds, render_test::camera_kind_name);

TEST_F(ParticleDrawing, ASpriteIsRoundAndSoftAndFacesTheCamera) {
  Node& eye = app.create_node("Eye");
  // Seen from 40 degrees aside, a sprite fixed in the world's xy plane would look only cos 40 =
  // 0.77 as wide as it is high.
  eye.transform().set_local_euler({0, 40, 0});
  auto& camera = eye.add_component<Camera>();
  const Vec3 centre = eye.transform().forward() * 4.0f;
  cloud("Puff", centre, {1, 1, 1, 1}, 1.0f);
  sim.step();
  const Texture p = screen();
  const Vec3 c = camera.world_to_screen(centre);
  // A unit across at 4 units: 63 pixels of radius on a 585-pixel-high screen at 60 degrees.
  const float radius = 585.0f / 2.0f / std::tan(glm::radians(30.0f)) / 4.0f / 2.0f;
  EXPECT_GT(at(p, c).r, 250) << "full at the centre";
  // The diagonal tells a disc from a square: 1.1 radii along it is 0.78 of a radius each way,
  // still inside a square of that half-width.
  for (Vec2 dir : {Vec2(1, 0), Vec2(0, 1), Vec2(-0.7071f, 0.7071f)}) {
    const int half = at(p, c + Vec3(dir * radius * 0.5f, 0)).r;
    EXPECT_GT(half, 80) << "fading";
    EXPECT_LT(half, 200);
    EXPECT_EQ(at(p, c + Vec3(dir * radius * 1.1f, 0)).r, 0) << "nothing beyond the rim";
  }
}

TEST_F(ParticleDrawing, NearParticlesAreDrawnOverFarOnesAndMeshesInFrontHideThem) {
  Node& eye = app.create_node("Eye");
  auto& camera = eye.add_component<Camera>();
  // The near one first in tree order: drawn in that order, the far one would cover it.
  cloud("Near", {0, 0, -3}, {0, 1, 0, 1}, 1.0f);
  // Three units across at distance 5 looks larger than one unit at distance 3 (0.6 against 0.33),
  // so the far sprite surrounds the near one on the screen.
  cloud("Far", {0, 0, -5}, {1, 0, 0, 1}, 3.0f);
  cloud("Behind", {1.2f, 1.5f, -6}, {1, 1, 1, 1}, 1.0f);
  Node& wall = app.create_node("Wall");
  // The line from the eye at the origin to the sprite at (1.2, 1.5, -6) crosses z = -4 at (0.8,
  // 1.0). The wall spans 0.45 to 1.95 across and 0.75 to 2.25 up, so it covers the sprite's
  // centre.
  wall.transform().set_position({1.2f, 1.5f, -4});
  wall.transform().set_local_scale({1.5f, 1.5f, 0.1f});
  auto& mesh = wall.add_component<MeshRenderer>();
  mesh.color = {0, 0, 1, 1};
  mesh.lit = false;
  sim.step();
  const Texture p = screen();
  const Pixel front = at(p, camera.world_to_screen({0, 0, -3}));
  EXPECT_EQ(front.g, 255);
  EXPECT_EQ(front.r, 0);
  const Pixel hidden = at(p, camera.world_to_screen({1.2f, 1.5f, -6}));
  EXPECT_EQ(hidden.b, 255);
  EXPECT_EQ(hidden.r, 0) << "the wall is in front of it";
}

TEST_F(ParticleDrawing, OnlyTheCamerasLayersParticlesAreDrawnAndThoseOfAnInactiveNodeStillFly) {
  Node& eye = app.create_node("Eye");
  auto& camera = eye.add_component<Camera>();
  // Clears bit 3 alone; nodes on the other layers stay visible to this camera.
  camera.culling_mask = ~(1u << 3);
  cloud("OnLayer3", {-0.6f, 0, -4}, {1, 1, 1, 1}, 0.6f).node().set_layer(3);
  auto& resting = cloud("Resting", {0.6f, 0, -4}, {1, 1, 1, 1}, 0.6f);
  // The particles have to be out before the node is switched off, since the check is on those
  // already flying. The step after `set_active(false)` then makes a frame with the node inactive.
  sim.step(3);
  resting.node().set_active(false);
  sim.step();
  const Texture p = screen();
  EXPECT_EQ(at(p, camera.world_to_screen({-0.6f, 0, -4})).r, 0);
  EXPECT_GT(at(p, camera.world_to_screen({0.6f, 0, -4})).r, 250) << "its particles are out until they die";
}
