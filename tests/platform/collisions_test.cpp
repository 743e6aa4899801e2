// Collision-begin hooks: a pair that starts to touch while one side moves tells both nodes, once;
// pairs that keep touching, that touch where they came into the world or that never move raise
// nothing; every kind of collider meets every other at its surface; the hooks come in step 7,
// after what moves nodes there, in tree order.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/behaviour.h"
#include "platform/files/registration.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// Logs "<node> met <other>" for every collision that begins on its node.
class Meeter : public Behaviour {
 public:
  void on_collision_begin(Node& other) override { app().log().info(node().name() + " met " + other.name()); }
};
const Registration<Meeter> meeter_type("CollisionMeeter");

struct CollisionTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();

  template <class C = BoxCollider>
  C& body(const std::string& name, Vec3 position) {
    Node& n = phone.add_node(name);
    n.transform().set_position(position);
    n.add_component<Meeter>();
    return n.add_component<C>();
  }
  void move(const std::string& name, Vec3 position) { phone.node(name).transform().set_position(position); }
  int met(const std::string& who, const std::string& whom) { return phone.log().count(who + " met " + whom); }
};

}  // namespace

TEST_F(CollisionTest, AMovingBoxThatTouchesAStillOneTellsBothOnceAndAgainAfterItParted) {
  body("Wall", {0, 0, 0});
  body("Car", {3, 0, 0});
  sim.step();
  for (float x : {2.5f, 2.0f, 1.5f}) {
    move("Car", {x, 0, 0});
    sim.step();
  }
  EXPECT_EQ(met("Car", "Wall"), 0) << "apart until the faces meet at x = 1";
  move("Car", {0.98f, 0, 0});
  sim.step();
  EXPECT_EQ(met("Car", "Wall"), 1);
  EXPECT_EQ(met("Wall", "Car"), 1) << "the still side hears of it too";

  // Resting against it, pushed on into it, and written in place again: still the same touch.
  for (float x : {0.9f, 0.9f, 0.8f, 0.8f}) {
    move("Car", {x, 0, 0});
    sim.step();
  }
  sim.step(10);
  EXPECT_EQ(met("Car", "Wall"), 1);
  EXPECT_EQ(phone.app().physics().touching_pairs(), 1u);

  move("Car", {3, 0, 0});
  sim.step();
  EXPECT_EQ(phone.app().physics().touching_pairs(), 0u);
  move("Car", {0.5f, 0, 0});
  sim.step();
  EXPECT_EQ(met("Car", "Wall"), 2) << "parted and touching again";
  EXPECT_EQ(met("Wall", "Car"), 2);
}

TEST_F(CollisionTest, StillCollidersAndThoseThatComeIntoTheWorldTouchingRaiseNothing) {
  body("A", {0, 0, 0});
  body("B", {0.5f, 0, 0});
  body("Mover", {10, 0, 0});
  sim.step(3);
  EXPECT_EQ(phone.app().physics().touching_pairs(), 1u) << "known to touch from the start";
  move("Mover", {12, 0, 0});
  sim.step();
  // One of the two moves a little and stays in the other: the touch it started with goes on.
  move("B", {0.4f, 0, 0});
  sim.step();
  // Shown again where it overlaps: it came into the world touching.
  phone.node("B").set_active(false);
  sim.step();
  phone.node("B").set_active(true);
  sim.step(2);
  EXPECT_FALSE(phone.logged("met")) << ::testing::PrintToString(phone.lines());

  move("B", {3, 0, 0});
  sim.step();
  move("B", {0.5f, 0, 0});
  sim.step();
  EXPECT_EQ(met("B", "A"), 1) << "once it has left, coming back is a collision";
}

TEST_F(CollisionTest, ASecondColliderOfTheSameNodeOrOneThatIsGoneEndsNothingWrongly) {
  auto& car = body("Car", {3, 0, 0});
  car.node().add_component<SphereCollider>().set_radius(0.6f);
  body("Wall", {0, 0, 0});
  sim.step();
  move("Car", {0.98f, 0, 0});
  sim.step();
  EXPECT_EQ(met("Car", "Wall"), 2) << "each of the car's colliders touches the wall";
  EXPECT_EQ(met("Car", "Car"), 0) << "a node's own colliders never collide";
  phone.app().destroy(phone.node("Wall"));
  sim.step();
  EXPECT_EQ(phone.app().physics().touching_pairs(), 0u) << "the pairs of a collider that is gone go with it";
  body("Wall", {0, 0, 0});
  move("Car", {0.9f, 0, 0});
  sim.step();
  EXPECT_EQ(met("Car", "Wall"), 2) << "a new wall where the car stands came into the world touching";
}

namespace {

enum class Shape { box, sphere, capsule, cylinder };

struct Kind {
  const char* name;
  Shape shape;
  // From the centre to the surface along x.
  float reach;
};

const Kind kKinds[] = {
    {"Box", Shape::box, 0.5f},
    {"Sphere", Shape::sphere, 0.5f},
    {"CapsuleAlongX", Shape::capsule, 1.0f},
    {"MeshCylinder", Shape::cylinder, 0.5f},
};

struct KindPair {
  Kind moving, still;
};

void PrintTo(const KindPair& p, std::ostream* os) { *os << p.moving.name << "_" << p.still.name; }

std::vector<KindPair> every_pair() {
  std::vector<KindPair> out;
  for (const Kind& a : kKinds)
    for (const Kind& b : kKinds) out.push_back({a, b});
  return out;
}

void give(Node& node, Shape shape) {
  switch (shape) {
    case Shape::box: node.add_component<BoxCollider>(); break;
    case Shape::sphere: node.add_component<SphereCollider>(); break;
    case Shape::capsule: {
      auto& c = node.add_component<CapsuleCollider>();
      c.set_direction(0);
      break;
    }
    case Shape::cylinder:
      node.add_component<MeshRenderer>().primitive = Primitive::cylinder;
      node.add_component<MeshCollider>();
      break;
  }
}

class CollisionKinds : public CollisionTest, public ::testing::WithParamInterface<KindPair> {};

}  // namespace

TEST_P(CollisionKinds, MeetAtTheirSurfaces) {
  const KindPair& p = GetParam();
  Node& still = phone.add_node("Still");
  give(still, p.still.shape);
  still.add_component<Meeter>();
  Node& moving = phone.add_node("Moving");
  moving.transform().set_position({5, 0, 0});
  give(moving, p.moving.shape);
  sim.step();
  const float contact = p.moving.reach + p.still.reach;
  move("Moving", {contact + 0.01f, 0, 0});
  sim.step();
  EXPECT_EQ(met("Still", "Moving"), 0) << "a centimetre apart";
  move("Moving", {contact - 0.01f, 0, 0});
  sim.step();
  EXPECT_EQ(met("Still", "Moving"), 1) << "a centimetre in";
}

INSTANTIATE_TEST_SUITE_P(Every, CollisionKinds, ::testing::ValuesIn(every_pair()), [](const auto& info) {
  return std::string(info.param.moving.name) + "_" + info.param.still.name;
});

TEST_F(CollisionTest, TheHooksComeInStepSevenAfterWhatMovesNodesThereInTreeOrder) {
  body("First", {0, 0, 0});
  body("Second", {0, 10, 0});
  body("Mover", {5, 5, 0});
  body("Other", {0, 20, 0});
  class AfterUpdate : public Behaviour {
    void on_after_update() override { app().log().info("after update"); }
  };
  phone.add_node("Witness").add_component<AfterUpdate>();
  sim.step();
  // As an animation does: the node is moved in the simulation step, before the collisions.
  phone.app().add_frame_step(FrameStep::simulation, "mover", [&] {
    if (phone.app().clock().frame() == 3) {
      move("Other", {0, 10.5f, 0});
      move("Mover", {0, 0.5f, 0});
    }
  });
  sim.step();
  phone.log().clear();
  sim.step();
  const auto lines = phone.lines();
  const std::vector<std::string> expected = {"First met Mover", "Mover met First", "Second met Other",
                                             "Other met Second", "after update"};
  EXPECT_EQ(lines, expected) << "the first collider's pairs first, each pair's first node first";
}

TEST_F(CollisionTest, OnlyActiveEnabledBehavioursOfTheNodesHearOfIt) {
  body("Wall", {0, 0, 0});
  body("Car", {3, 0, 0});
  phone.node("Wall").get_component<Meeter>()->set_enabled(false);
  sim.step();
  move("Car", {0.5f, 0, 0});
  sim.step();
  EXPECT_EQ(met("Car", "Wall"), 1);
  EXPECT_EQ(met("Wall", "Car"), 0);
}
