// The physics world: raycasts against every kind of collider, the layer that never catches one,
// colliders following their nodes (moved, scaled, reparented, deactivated, destroyed), colliders
// read from scene files, and presses of the pointer on nodes after the UI has had its chance.

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/files/registration.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// A ray from z = 10 down the -z axis.
const Ray kDown{{0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f}};

struct PhysicsTest : ::testing::Test {
  Sim sim;
  // Members are initialised in the order they are declared: the phone comes from sim and physics
  // from the phone, so the order can't be changed.
  Sim::Phone& phone = sim.add_phone();
  PhysicsWorld& physics = phone.app().physics();

  // Puts a collider of the given type, a box unless told otherwise, on a new node. Tests reach the
  // node through the returned collider.
  template <class C = BoxCollider>
  C& body(const std::string& name, Vec3 position, Node* parent = nullptr) {
    Node& n = phone.add_node(name, parent);
    n.transform().set_position(position);
    return n.add_component<C>();
  }
  // The name of the node hit along the ray, or "" for a miss.
  std::string hit(const Ray& ray = kDown, float max_distance = 100.0f) {
    const auto h = physics.raycast(ray, max_distance);
    return h ? h->node->name() : "";
  }
  float distance(const Ray& ray = kDown) {
    const auto h = physics.raycast(ray, 100.0f);
    // No hit has a negative distance, so a miss fails the distance checks instead of passing as a
    // hit at 0.
    return h ? h->distance : -1.0f;
  }
};

}  // namespace

TEST_F(PhysicsTest, TheNearestColliderAlongTheRayWithinTheDistanceIsHit) {
  // The far box is added first, so that taking the first collider found rather than the nearest
  // would give the wrong name.
  body("Far", {0, 0, -5});
  body("Near", {0, 0, 2});
  body("Aside", {3, 0, 5});

  const auto h = physics.raycast(kDown, 100.0f);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->node->name(), "Near");
  EXPECT_EQ(h->collider, phone.node("Near").get_component<Collider>());
  EXPECT_NEAR(h->distance, 7.5f, 1e-4f) << "the box's face at z = 2.5";
  EXPECT_NEAR(h->point.z, 2.5f, 1e-4f);
  EXPECT_NEAR(h->normal.z, 1.0f, 1e-4f);
  // The face is 7.5 away, so a reach of 7.4 stops just short of it.
  EXPECT_EQ(hit(kDown, 7.4f), "") << "out of reach";
  EXPECT_EQ(hit({{3, 0, 10}, {0, 0, -2}}), "Aside") << "the direction need not be of length 1";
  EXPECT_EQ(hit({{0, 0, 10}, {0, 0, 1}}), "") << "nothing behind the origin";
  EXPECT_EQ(hit(kDown, 0.0f), "");
}

TEST_F(PhysicsTest, EveryKindOfColliderIsHitAtItsSurface) {
  Node& box = phone.add_node("Box");
  box.add_component<BoxCollider>().set_size({2, 2, 3});
  Node& sphere = phone.add_node("Sphere");
  sphere.transform().set_position({4, 0, 0});
  auto& s = sphere.add_component<SphereCollider>();
  s.set_radius(0.75f);
  // The centre is moved 0.25 towards the ray, so the surface is at 0.25 + 0.75 = 1 instead of
  // 0.75.
  s.set_center({0, 0, 0.25f});
  Node& capsule = phone.add_node("Capsule");
  capsule.transform().set_position({8, 0, 0});
  auto& c = capsule.add_component<CapsuleCollider>();
  c.set_direction(2);
  c.set_radius(0.5f);
  // The height takes in both round ends: half of 3 puts the tip at z = 1.5, and the cap's centre
  // is a radius lower at z = 1.
  c.set_height(3.0f);
  struct Mesh {
    Primitive primitive;
    float surface;
    // Turned a quarter about x: its y axis along the ray.
    bool turned;
  };
  // surface is how far in front of the node's centre the ray should meet the shape. The cone
  // stands upright, so the ray crosses it half way up, where its radius is 0.25, half that of the
  // base.
  const Mesh meshes[] = {{Primitive::box, 0.5f, false},     {Primitive::sphere, 0.5f, false},
                         {Primitive::cylinder, 0.5f, true}, {Primitive::plane, 0.0f, true},
                         {Primitive::dot, 0.5f, false},     {Primitive::cone, 0.25f, false},
                         {Primitive::wedge, 0.5f, false}};
  float x = 12.0f;
  // The nodes stand 4 apart on x, so that each ray can meet just one shape.
  for (const auto& [primitive, surface, turned] : meshes) {
    Node& m = phone.add_node("Mesh" + std::to_string(static_cast<int>(primitive)));
    m.transform().set_position({x, 0, 0});
    if (turned) m.transform().set_local_euler({90, 0, 0});
    m.add_component<MeshRenderer>().primitive = primitive;
    // The mesh collider has no shape of its own and takes it from the renderer's primitive on the
    // same node.
    m.add_component<MeshCollider>();
    x += 4.0f;
  }

  EXPECT_NEAR(distance(), 10.0f - 1.5f, 1e-3f) << "box";
  EXPECT_NEAR(distance({{4, 0, 10}, {0, 0, -1}}), 10.0f - 1.0f, 1e-3f) << "sphere, off its centre";
  EXPECT_NEAR(distance({{8, 0, 10}, {0, 0, -1}}), 10.0f - 1.5f, 1e-3f) << "capsule along z";
  // 0.45 off the axis the cap rises sqrt(0.25 - 0.2025), about 0.218, above its centre at z = 1,
  // so the distance is about 8.78. A flat end would give 8.5.
  EXPECT_NEAR(distance({{8, 0.45f, 10}, {0, 0, -1}}), 10.0f - 1.0f - std::sqrt(0.25f - 0.45f * 0.45f), 1e-3f)
      << "capsule, through its cap";
  // Back to the first mesh, to walk the row again in the same order.
  x = 12.0f;
  for (const auto& [primitive, surface, turned] : meshes) {
    EXPECT_NEAR(distance({{x, 0, 10}, {0, 0, -1}}), 10.0f - surface, 1e-3f) << "mesh " << static_cast<int>(primitive);
    x += 4.0f;
  }
  // The loop leaves x one place past the last mesh, so x - 4 is the wedge, which has to stay last
  // in the table. The ray comes straight down and meets the slope at y = 0.
  EXPECT_NEAR(distance({{x - 4.0f, 10, 0}, {0, -1, 0}}), 10.0f, 1e-3f) << "the wedge's slope, half way up";
}

TEST_F(PhysicsTest, ARaycastPassesThroughANodeOnLayerTwo) {
  // The dot is nearer to the ray's origin than the model, so a hit on the model shows that the dot
  // was passed through.
  body("Dot", {0, 0, 3}).node().set_layer(kIgnoreRaycastLayer);
  body("Model", {0, 0, 0});
  EXPECT_EQ(hit(), "Model");
  phone.node("Dot").set_layer(0);
  EXPECT_EQ(hit(), "Dot") << "the layer is read when the ray is cast";
  // A mask with bit 5 alone leaves out both nodes, which are on layer 0 by now.
  EXPECT_EQ(physics.raycast(kDown, 100.0f, 1u << 5), std::nullopt) << "only the layers asked for";
}

// Up to the destruction there is no step between a change and the next ray, so the raycast itself
// must see the nodes' latest state.
TEST_F(PhysicsTest, CollidersFollowMovedScaledReparentedAndDestroyedNodes) {
  auto& a = body("A", {0, 0, 0});
  Node& holder = phone.add_node("Holder");
  holder.transform().set_position({20, 0, 0});
  EXPECT_EQ(hit(), "A");

  a.node().transform().set_position({5, 0, 0});
  EXPECT_EQ(hit(), "") << "moved away";
  holder.transform().set_position({0, 0, 0});
  // With false the node keeps its local position, so (5, 0, 0) now counts from the holder instead
  // of from the world's origin.
  a.node().set_parent(&holder, false);
  EXPECT_EQ(hit(), "") << "reparented, at (5, 0, 0) of the holder";
  holder.transform().set_position({-5, 0, 0});
  EXPECT_EQ(hit(), "A") << "its parent moved it back under the ray";
  // The box, 1 deep, becomes 4 deep, so its face is at z = 2 and the distance is 10 - 2 = 8.
  holder.transform().set_local_scale({1, 1, 4});
  EXPECT_NEAR(distance(), 8.0f, 1e-3f) << "the parent's scale stretches it";
  // The size is multiplied by the parent's scale: 2 * 4 = 8 deep puts the face at z = 4, 6 from
  // the ray's origin.
  a.set_size({1, 1, 2});
  EXPECT_NEAR(distance(), 6.0f, 1e-3f) << "a new size";

  holder.set_active(false);
  EXPECT_EQ(hit(), "") << "an inactive node catches nothing";
  EXPECT_EQ(physics.size(), 0);
  holder.set_active(true);
  EXPECT_EQ(hit(), "A");

  // The collider's node goes with its parent, but not before the end of the frame, hence the step
  // before the checks.
  phone.app().destroy(holder);
  sim.step();
  EXPECT_EQ(hit(), "");
  EXPECT_EQ(physics.size(), 0);
}

TEST_F(PhysicsTest, AColliderWithoutAShapeIsReportedAndLeftOut) {
  phone.add_node("Bare").add_component<MeshCollider>();
  body("Behind", {0, 0, -3});
  // The collider without a shape lies in the ray's path, yet the ray goes on to the box behind it
  // and the query doesn't fail.
  EXPECT_EQ(hit(), "Behind");
  EXPECT_TRUE(phone.logged(LogLevel::error, "the MeshCollider on 'Bare' has no MeshRenderer to take its shape from"));
  // Adding the renderer later is enough: the collider need not be added again or told of it.
  phone.node("Bare").add_component<MeshRenderer>();
  EXPECT_EQ(hit(), "Bare") << "it takes the renderer's shape once there is one";
}

TEST_F(PhysicsTest, TwoPhonesHaveAWorldEach) {
  auto& other = sim.add_phone("other");
  body("Mine", {0, 0, 0});
  EXPECT_EQ(hit(), "Mine");
  EXPECT_EQ(other.app().physics().raycast(kDown, 100.0f), std::nullopt);
}

TEST(PhysicsScene, CollidersAreReadFromSceneFiles) {
  Sim sim;
  auto& phone = sim.add_phone();
  phone.open_scene_json(R"({"nodes": [
    {"name": "Box", "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 3], "center": [5, 1, 0]}}]},
    {"name": "Ball", "components": [{"type": "SphereCollider", "fields": {"radius": 2}}]},
    {"name": "Pill", "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 1, "direction": 0}}]},
    {"name": "Mesh", "components": [{"type": "MeshRenderer", "fields": {"primitive": "cone"}}, {"type": "MeshCollider"}]}
  ]})");
  const auto& box = phone.component<BoxCollider>("Box");
  EXPECT_EQ(box.size(), Vec3(1, 2, 3));
  EXPECT_EQ(box.center(), Vec3(5, 1, 0));
  EXPECT_EQ(phone.component<SphereCollider>("Ball").radius(), 2.0f);
  EXPECT_EQ(phone.component<CapsuleCollider>("Pill").direction(), 0);
  // Ball, Pill and Mesh all sit at the origin, but the ball's top at y = 2 is the highest, so a
  // ray from above meets it first. The box's centre field moves its shape to x = 5, out of the
  // way.
  EXPECT_EQ(phone.app().physics().raycast({{0, 10, 0}, {0, -1, 0}}, 100.0f)->node->name(), "Ball");

  // 3 is refused as a direction. The whole file fails, so the Pill found afterwards is the one
  // from the first scene, still with direction 0.
  EXPECT_THROW(phone.open_scene_json(R"({"nodes": [
    {"name": "Pill", "components": [{"type": "CapsuleCollider", "fields": {"direction": 3}}]}]})"),
               FileError);
  EXPECT_EQ(phone.try_node("Pill")->get_component<CapsuleCollider>()->direction(), 0) << "the scene stays";
}

// --- Presses on nodes ---------------------------------------------------------------------------

namespace {

class PressProbe : public Behaviour {
 public:
  void on_pointer_down_on_node() override { app().log().info(node().name() + " down"); }
  void on_pointer_up_on_node() override { app().log().info(node().name() + " up"); }
  void Clicked() { app().log().info("button clicked"); }
};
// Registering the handler under its name is what lets the scene's onClick entry find it. The type
// name must match the one in the JSON below.
const Registration<PressProbe> press_probe("PhysicsPressProbe", [](auto& t) { t.handler("Clicked", &PressProbe::Clicked); });

// A camera looking down -z at a model under the screen's centre, and a button over the model's
// upper part.
const char* kPressScene = R"({"nodes": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, 10], "components": [{"type": "Camera"}]},
  {"name": "Model", "components": [{"type": "BoxCollider", "fields": {"size": [6, 6, 1]}}, {"type": "PhysicsPressProbe"}]},
  {"name": "Canvas", "layer": 5, "components": [{"type": "Canvas"}, {"type": "UiRaycaster"}], "children": [
    {"name": "Button", "layer": 5, "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, 300], "sizeDelta": [400, 200]}},
      {"type": "Image"},
      {"type": "Button", "events": {"onClick": [{"node": "Model", "component": "PhysicsPressProbe", "handler": "Clicked"}]}}]}]}
]})";

struct PressTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  Vec2 centre;
  void SetUp() override {
    phone.open_scene_json(kPressScene);
    sim.step();
    // The camera looks from z = 10 straight at the model, so the ray through this point meets it.
    // The button, offset 300 upwards, is clear of it.
    centre = phone.app().screen().size() * 0.5f;
  }
};

}  // namespace

TEST_F(PressTest, APressOnTheModelAndItsReleaseReachItsBehaviours) {
  phone.touch_down(0, centre);
  // Touches are queued calls from the test's side; the press is looked at when a frame runs, so
  // each one is followed by a step.
  sim.step();
  EXPECT_TRUE(phone.logged("Model down"));
  EXPECT_EQ(phone.app().physics().pressed(), &phone.node("Model"));
  EXPECT_FALSE(phone.logged("Model up"));
  // The finger leaves the model for a corner of the screen before it lifts, so the release can't
  // be matched by a new raycast. It goes to the node held in pressed(), which is cleared
  // afterwards.
  phone.touch_move(0, {10, 10});
  sim.step();
  phone.touch_up(0, {10, 10});
  sim.step();
  EXPECT_TRUE(phone.logged("Model up")) << "released away from it: the node that took the press hears of it";
  EXPECT_EQ(phone.log().count("Model down"), 1);
  EXPECT_EQ(phone.app().physics().pressed(), nullptr);
}

TEST_F(PressTest, APressOnAButtonOverTheModelDoesNotPressTheModel) {
  sim.tap_widget(phone, "Canvas/Button");
  // The button's handler is on the model's own probe, so this line shows that the model was told
  // of the click, while the two below show that it got no press of its own.
  EXPECT_TRUE(phone.logged("button clicked"));
  EXPECT_FALSE(phone.logged("Model down"));
  EXPECT_FALSE(phone.logged("Model up"));
}

TEST_F(PressTest, APressBesideTheModelOrOnAFingerButTheFirstPressesNothing) {
  sim.tap(phone, {5, 5});
  // Finger 1 goes down right over the model, so it is the finger's number, not its place, that
  // keeps the press away.
  phone.touch_down(1, centre);
  sim.step();
  phone.touch_up(1, centre);
  sim.step();
  EXPECT_FALSE(phone.logged("Model down"));
}

TEST_F(PressTest, ANodeDestroyedWhilePressedHearsNoRelease) {
  phone.touch_down(0, centre);
  sim.step();
  // Takes effect in the step that follows, so the node is gone before the finger lifts.
  phone.app().destroy(phone.node("Model"));
  sim.step();
  phone.touch_up(0, centre);
  sim.step();
  EXPECT_TRUE(phone.logged("Model down"));
  EXPECT_FALSE(phone.logged("Model up"));
  // The release must pass quietly as well: with the pressed node gone, no error may be logged.
  EXPECT_FALSE(phone.logged(LogLevel::error, ""));
}
