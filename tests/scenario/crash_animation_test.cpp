// The crash car's animation in the three car models, placed as the trainee places them: frozen a
// couple of metres back from what it hits until "into" drives it there, ending with its front
// against it after a dip of the nose at the impact; "outo" backs it away to the start. Where the car
// is, is measured: rays along the car's way find the intact car's front and the obstacle's face.

#include <cmath>
#include <vector>

#include "crash_scene.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "scenario/CarAnim.h"
#include "scenario/collide.h"

using namespace platform;

namespace {

// Layers of the test's own colliders, so that its rays see only the car or only what it hits.
constexpr int kCarLayer = 20;
constexpr int kFaceLayer = 21;
constexpr int kObstacleLayer = 22;
constexpr unsigned kFace = 1u << kFaceLayer;
constexpr unsigned kWholeObstacle = kFace | 1u << kObstacleLayer;

// Boxes and cylinders are what the car's front and the obstacles are made of; their colliders are
// their exact shapes. A node that has one already keeps it, and its layer.
void collide_meshes(Node& node, int layer) {
  const auto* mesh = node.get_component<MeshRenderer>();
  if (mesh && !node.get_component<Collider>() &&
      (mesh->primitive == Primitive::box || mesh->primitive == Primitive::cylinder)) {
    node.set_layer(layer);
    node.add_component<MeshCollider>();
  }
  for (const auto& child : node.children()) collide_meshes(*child, layer);
}

struct CrashCarAnimation : CrashScene, ::testing::TestWithParam<CrashModel> {
  Node* root = nullptr;
  Node* car = nullptr;

  void SetUp() override {
    root = &place(GetParam());
    car = root->find_descendant("Car");
    // The way is measured on the intact car: the swap to the wreck at the impact is collide's own
    // test, so it stays out of this one.
    car->get_component<collide>()->set_enabled(false);
    ASSERT_EQ(root->transform().position(), Vec3(0.0f));
    ASSERT_EQ(root->transform().rotation(), identity_rotation());
    collide_meshes(*car->find_child("Default"), kCarLayer);
    collide_meshes(*root->find_descendant(GetParam().face), kFaceLayer);
    collide_meshes(*root->find_descendant(GetParam().obstacle), kObstacleLayer);
    sim.step(1);
  }

  // The least distance from the intact car's front to the obstacle (its face alone, or all of it)
  // along the car's way (-x of the root), over a grid across the car's front; below 0 where they
  // overlap.
  float gap(unsigned obstacle = kFace) {
    PhysicsWorld& physics = phone.app().physics();
    float least = 1e9f;
    for (float y = 0.05f; y < 1.45f; y += 0.04f)
      for (float z = -1.2f; z < 1.5f; z += 0.04f) {
        const auto face = physics.raycast({{3.0f, y, z}, {-1.0f, 0.0f, 0.0f}}, 10.0f, obstacle);
        if (!face) continue;
        const auto front = physics.raycast({face->point - Vec3(1.0f, 0.0f, 0.0f), {1.0f, 0.0f, 0.0f}}, 10.0f,
                                           1u << kCarLayer);
        if (front) least = std::min(least, front->point.x - face->point.x);
      }
    return least;
  }
  // Degrees of the car's nose above the level (below 0: it dips).
  float pitch() const { return glm::degrees(std::asin(car->transform().forward().y)); }
  Animator& anim() const { return *car->get_component<Animator>(); }
  CarAnim& car_anim() const { return *car->get_component<CarAnim>(); }
  // Seconds of the state just played; its first frame is shown in the frame after the call.
  void play_for(void (CarAnim::*operation)(), double seconds) {
    (car_anim().*operation)();
    sim.step(1 + static_cast<int>(std::lround(seconds * 60.0)));
  }
};

}  // namespace

TEST_P(CrashCarAnimation, TheCarStandsFrozenACoupleOfMetresBackUntilIntoDrivesItAgainstTheObstacle) {
  ASSERT_NE(car->get_component<Animator>(), nullptr);
  ASSERT_NE(car->get_component<CarAnim>(), nullptr);
  sim.step(60);
  const float start = gap();
  EXPECT_GT(start, 1.95f) << "a couple of metres back";
  EXPECT_LT(start, 2.1f);
  EXPECT_EQ(anim().current_state(), "start");
  EXPECT_EQ(anim().speed(), 0.0f);
  EXPECT_NEAR(pitch(), 0.0f, 1e-4f);

  // Every 0.45 s of the 1.8 s drive.
  std::vector<float> approach;
  play_for(&CarAnim::into, 0.0);
  EXPECT_NEAR(gap(), start, 1e-4f) << "into starts where the car stands";
  for (int i = 0; i < 3; ++i) {
    sim.step(27);
    approach.push_back(gap());
  }
  EXPECT_GT(start - approach[0], 0.0f) << "it drives off";
  EXPECT_GT(approach[0], approach[1]);
  EXPECT_GT(approach[1], approach[2]);
  EXPECT_LT(start - approach[0], approach[1] - approach[2]) << "and gathers speed";
  sim.step(27);
  EXPECT_LE(gap(), 0.0f) << "the impact";

  sim.step(7);
  EXPECT_LT(pitch(), -0.5f) << "the nose dips at the impact";
  EXPECT_GT(pitch(), -2.0f) << "slightly";

  sim.step(60);
  const float end = gap();
  EXPECT_LT(end, 0.0f) << "its front meets the obstacle's face, their colliders overlap";
  EXPECT_GT(end, -0.01f) << "and it does not go into it";
  EXPECT_GT(gap(kWholeObstacle), -0.04f) << "nor into what stands proud of the face";
  EXPECT_NEAR(pitch(), 0.0f, 1e-4f) << "back on its wheels";
  EXPECT_EQ(car->transform().local_position().y, 0.0f);
  EXPECT_FLOAT_EQ(anim().normalized_time(), 1.0f);
}

TEST_P(CrashCarAnimation, OutoBacksTheCarAwayFromTheObstacleToWhereItStarted) {
  const float start = gap();
  play_for(&CarAnim::into, 3.0);
  play_for(&CarAnim::outo, 0.0);
  EXPECT_LE(gap(), 0.0f) << "outo starts against the obstacle";
  sim.step(75);
  const float halfway = gap();
  EXPECT_GT(halfway, 0.5f);
  EXPECT_LT(halfway, start - 0.5f);
  sim.step(90);
  EXPECT_NEAR(gap(), start, 1e-4f);
  EXPECT_EQ(anim().current_state(), "outo");
}

INSTANTIATE_TEST_SUITE_P(Shipped, CrashCarAnimation, ::testing::ValuesIn(kCrashModels),
                         [](const auto& info) { return std::string(info.param.root); });
