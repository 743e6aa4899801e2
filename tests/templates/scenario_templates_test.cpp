// The scenario models as the app ships them (resources/templates): each loads, carries the tags the
// behaviours look up where the scenes expect them, and is the size it stands for.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "placement/buttondown.h"
#include "platform/fx/particle_emitter.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/sim/sim.h"
#include "scenario/collide.h"
#include "scenario/particle_collision.h"

using namespace platform;

namespace {

// An axis-aligned box grown point by point. It starts inside out, min at 1e9 and max at -1e9, so
// the first point added becomes both corners. A box that received nothing has a size of -2e9 on
// each axis, which fails the lower limits the tests set.
struct Box {
  Vec3 min{1e9f}, max{-1e9f};
  Vec3 size() const { return max - min; }
  void add(Vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
};

// The corners of every mesh at or below `node` that is shown (active, not scaled to nothing), in
// the frame of `frame`; each primitive fits the unit cube around its node.
void add_meshes(const Node& node, const Mat4& to_frame, Box& box, const std::function<bool(const Box&)>& keep) {
  // Only the node's own flag is read, on the way down: a hidden node takes its subtree with it,
  // but a hidden ancestor above the starting node makes no difference. That lets an effect be
  // measured while the part that holds it is still switched off.
  if (!node.active_self()) return;
  if (node.get_component<MeshRenderer>()) {
    // From the node's space to the world, then into the frame, since `to_frame` is the inverse of
    // the frame's own world matrix.
    const Mat4 m = to_frame * node.transform().local_to_world();
    Box own;
    // The eight corners of the unit cube are transformed and boxed again, so a turned mesh
    // measures larger than it is: a unit cube turned 45 degrees about y comes out about 1.41 wide
    // in x and z.
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) own.add(Vec3(m * Vec4(x, y, z, 1.0f)));
    const Vec3 s = own.size();
    // A node scaled to 0 has its eight corners in one point. Without this test that point would
    // still stretch the box, and a variant that is not shown would count. `keep` is asked only
    // about meshes that have a volume.
    if (s.x * s.y * s.z > 0.0f && keep(own)) {
      box.add(own.min);
      box.add(own.max);
    }
  }
  // The children are visited whether or not this node has a mesh and whether or not `keep` took
  // it, so a filter drops single meshes and not whole branches.
  for (const auto& child : node.children()) add_meshes(*child, to_frame, box, keep);
}

// Measures in the frame's own axes and units: the frame's position, rotation and scale are undone
// by the inverse. `keep` sees the box of one mesh at a time, in that same frame.
Box bounds(const Node& node, const Node& frame,
           const std::function<bool(const Box&)>& keep = [](const Box&) { return true; }) {
  Box box;
  add_meshes(node, glm::inverse(frame.transform().local_to_world()), box, keep);
  return box;
}

void collect(Node& node, std::vector<Node*>& out) {
  out.push_back(&node);
  for (const auto& child : node.children()) collect(*child, out);
}

// Searches the root itself and hidden nodes as well, parents before their children. The tests rely
// on this to find effects that start switched off.
std::vector<Node*> tagged(Node& root, const std::string& tag) {
  std::vector<Node*> all, out;
  collect(root, all);
  std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](Node* n) { return n->tag() == tag; });
  return out;
}

// The order is used as an index below: 0 is the intact car, 1 the front crash, 2 the side crash
// and 3 the flattened roof.
const char* const kVariants[] = {"defaultcar", "frontcarcrash", "sidecarcrash", "topcarcrash"};

// One shipped model and what the tests need to find in it. The paths start below the root and
// leave out its name.
struct Scenario {
  const char* file;
  const char* root;
  // The crash car, with its variants and effects under it, and what it hit (none in the house).
  const char* car;
  // The part whose box the car's front is measured against, such as the pole rather than the whole
  // lamp post. Null in the house, as is `car`, so that row must not reach the crash car cases.
  const char* hit;
  // Nodes the scenes wire to behaviours, by path from the root.
  std::vector<const char*> parts;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.file; }

// The car scenarios come first: the crash car cases take the first three.
const Scenario kScenarios[] = {
    {"templates/single_car_crash.json", "SingleCarCrash", "Car", "LampPost/Pole", {"LampPost", "Kerb", "Road"}},
    {"templates/double_car_crash.json", "DoubleCarCrash", "Car", "SecondCar/Body", {"SecondCar", "Road"}},
    {"templates/car_wall_crash.json", "CarWallCrash", "Car", "Wall/Blocks", {"Wall", "Road"}},
    {"templates/house_fire.json", "HouseFire", nullptr, nullptr,
     {"House/Walls", "House/Door", "House/WindowFront", "Fire", "Fire/Flames", "FireBack", "WaterPipe", "Extinguisher",
      "Extinguisher/Nozzle", "Marker"}},
};

// Each case gets a simulation and an instance of its own, so a test may rescale or show nodes
// without affecting the next. `sim` is declared before `phone` because the phone is created from
// it.
struct ScenarioTemplate : ::testing::TestWithParam<Scenario> {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  Node* root = nullptr;
  void SetUp() override {
    // Placed at the origin and unrotated, so that directions in the world and in the model agree,
    // which the facing checks count on.
    root = &phone.app().instantiate(phone.app().template_file(GetParam().file), {0, 0, 0}, identity_rotation());
  }
  // Throws instead of returning null, so a wrong path fails the test with the path and the model's
  // name in the message.
  Node& at(const std::string& path) const {
    Node* n = root->find_descendant(path);
    if (!n) throw Failure("no node '" + path + "' in " + root->name());
    return *n;
  }
};

}  // namespace

TEST_P(ScenarioTemplate, OnlyItsRootIsAnObstacleAtScaleOneAndThePartsAreWhereTheScenesLookForThem) {
  EXPECT_EQ(root->name(), GetParam().root);
  EXPECT_EQ(root->transform().local_scale(), Vec3(1.0f));
  // Compares the whole list, so it fails for a tagged child and also for a root without the tag.
  EXPECT_EQ(tagged(*root, "obstacle"), std::vector<Node*>{root})
      << "a reset puts every obstacle on the indicator: a tagged child would leave its place";
  for (const char* path : GetParam().parts) EXPECT_NO_THROW(at(path)) << path;
  // Hidden parts are not measured, so the floor check covers what shows at the start. The
  // millimetre allows for rounding.
  const Box all = bounds(*root, *root);
  EXPECT_GE(all.min.y, -0.001f) << "nothing below the floor it is placed on";
}

TEST_P(ScenarioTemplate, ItsFiveParticleNodesAreAtTheEffectsScaleAndAFewTenthsOfAMetreAcross) {
  for (int i = 1; i <= 5; ++i) {
    const std::string tag = "particle" + std::to_string(i);
    SCOPED_TRACE(tag);
    const auto nodes = tagged(*root, tag);
    ASSERT_EQ(nodes.size(), 1u) << "a lookup finds the first: a second one would never be switched";
    // The effects' scale is pinned per axis, and particle5 differs from the others in y and z:
    // 0.02422 where they have 0.024225.
    const Vec3 scale = nodes[0]->transform().local_scale();
    EXPECT_FLOAT_EQ(scale.x, 0.024225f);
    EXPECT_FLOAT_EQ(scale.y, i == 5 ? 0.02422f : 0.024225f);
    EXPECT_FLOAT_EQ(scale.z, i == 5 ? 0.02422f : 0.024225f);
    // Measured in the root's frame, with the tiny scale applied. If nothing else scales it, the
    // content under the node has to be more than about 10.3 units across, as 10.3 x 0.024225 is
    // 0.25 m.
    const Vec3 size = bounds(*nodes[0], *root).size();
    const float across = std::max({size.x, size.y, size.z});
    EXPECT_GT(across, 0.25f);
    EXPECT_LT(across, 2.5f);
  }
}

using CrashCar = ScenarioTemplate;

TEST_P(CrashCar, ShowsIntactAtStartAndEachVariantIsARealCarDentedWhereItWasHit) {
  Node& car = at(GetParam().car);
  std::vector<Node*> variants;
  for (const char* tag : kVariants) {
    const auto found = tagged(*root, tag);
    ASSERT_EQ(found.size(), 1u) << tag;
    EXPECT_EQ(found[0]->parent(), &car) << tag;
    // `variants` is empty only while the first tag is checked, so defaultcar is expected at 0.3
    // and the three after it at 0.
    EXPECT_EQ(found[0]->transform().local_scale(), Vec3(variants.empty() ? 0.3f : 0.0f)) << tag;
    variants.push_back(found[0]);
  }
  // Each variant as the selection shows it: at 0.3, the others at 0, in the car's own frame
  // (facing -z, x to its right).
  std::vector<Box> body, doors_left;
  for (Node* shown : variants) {
    // Shows one variant and scales the rest to nothing. Without it the three crashed variants
    // would still be at 0, their meshes would be skipped and their boxes would stay inside out.
    for (Node* v : variants) v->transform().set_local_scale(Vec3(v == shown ? 0.3f : 0.0f));
    // Without the debris on the ground (glass, a mirror torn off).
    body.push_back(bounds(*shown, car, [](const Box& b) { return b.max.y > 0.1f; }));
    // Takes the meshes that reach into the door region on the left, x below 0; they need not fit
    // in it. One from z -0.5 to 0.1 counts, since 0.1 is above -0.3 and -0.5 is below 0.5.
    doors_left.push_back(bounds(*shown, car, [](const Box& b) {
      return b.max.z > -0.3f && b.min.z < 0.5f && b.max.y > 0.4f && b.min.y < 0.8f && b.min.x < 0.0f;
    }));
  }
  const Vec3 intact = body[0].size();
  EXPECT_NEAR(intact.z, 4.2f, 0.15f) << "length";
  EXPECT_NEAR(intact.x, 1.8f, 0.12f) << "width";
  EXPECT_NEAR(intact.y, 1.45f, 0.05f) << "height";
  EXPECT_NEAR(body[0].min.y, 0.0f, 0.01f) << "on its wheels";
  // The front is at -z, so a shortened front shows as a larger min.z: at least 0.2 m further back
  // than on the intact car.
  EXPECT_GT(body[1].min.z, body[0].min.z + 0.2f) << "the front crumpled";
  // The left is at -x, so pushed-in doors raise min.x. The door boxes are compared and not the
  // whole bodies, where a part that was not hit could still mark the old width.
  EXPECT_GT(doors_left[2].min.x, doors_left[0].min.x + 0.25f) << "the left side pushed in";
  EXPECT_LT(body[3].max.y, body[0].max.y - 0.2f) << "the roof flattened";
  for (std::size_t i = 1; i < body.size(); ++i) {
    EXPECT_GT(body[i].size().z, 3.6f) << kVariants[i] << ": still a car";
    EXPECT_GT(body[i].size().y, 1.0f) << kVariants[i];
  }
}

TEST_P(CrashCar, StandsJustClearOfWhatItHitWithItsFrontTowardsIt) {
  // The car faces -z: its front is towards what it hit, a few centimetres off, so that an
  // animation that ends there has it touch.
  Node& car = at(GetParam().car);
  // In the root's frame, not the car's: here the car's length runs along x, with the front at
  // min.x.
  const Box intact = bounds(at(std::string(GetParam().car) + "/Default"), *root);
  const Box hit = bounds(at(GetParam().hit), *root);
  // With the next line this holds the gap between the front and the obstacle above 0 and below 0.1
  // m.
  EXPECT_GT(intact.min.x, hit.max.x) << "no overlap";
  EXPECT_LT(intact.min.x, hit.max.x + 0.1f);
  // Two ranges overlap when each starts before the other ends; this line and the next are the two
  // halves of that test.
  EXPECT_LT(intact.min.z, hit.max.z);
  EXPECT_GT(intact.max.z, hit.min.z) << "side by side in z: the front meets it";
  // The dot product of two unit vectors is 1 only when they point the same way, so this allows no
  // turn beyond rounding.
  EXPECT_NEAR(glm::dot(car.transform().forward(), Vec3(-1.0f, 0.0f, 0.0f)), 1.0f, 1e-5f) << "it faces what it hit";
}

TEST_P(CrashCar, TheCarAndWhatItHitHaveCollidersAndTheSwapShowsTheWreckAndItsEffectsInPlaceOfTheIntactCar) {
  // The root collider each model should have, in the root's frame. Each one stands on the floor:
  // the lamp post's centre is at 2.5 with a height of 5, so it runs from 0 to 5, and its face
  // towards the car is at -2.4 + 0.15 = -2.25.
  struct Obstacle {
    std::string root;
    Vec3 centre, size;
  };
  // The root stands at the middle of the model, the obstacle beside it, where the car meets it.
  const Obstacle obstacles[] = {{"SingleCarCrash", {-2.4f, 2.5f, 0}, {0.3f, 5, 0.3f}},
                                {"DoubleCarCrash", {-2.35f, 0.81f, 0}, {1.8f, 1.62f, 4}},
                                {"CarWallCrash", {-3.1f, 1, 0}, {0.3f, 2, 5}}};
  // The search result is dereferenced at once, so a crash model added to kScenarios needs an entry
  // in this table too.
  const Obstacle& expected =
      *std::find_if(std::begin(obstacles), std::end(obstacles), [&](const Obstacle& o) { return o.root == GetParam().root; });
  const auto* obstacle = root->get_component<BoxCollider>();
  ASSERT_TRUE(obstacle) << "the root is what the car hits: its collider reports the root's tag";
  EXPECT_EQ(obstacle->center(), expected.centre);
  EXPECT_EQ(obstacle->size(), expected.size);
  Node& car = at(GetParam().car);
  ASSERT_TRUE(car.get_component<BoxCollider>());
  EXPECT_EQ(car.layer(), 2) << "the car's collider is for the crash: presses and selections pass through it";
  const auto* swap = car.get_component<collide>();
  ASSERT_TRUE(swap);
  // Compares addresses: the references have to lead to the nodes of this very instance, not merely
  // to nodes of the same name.
  EXPECT_EQ(swap->newcar.try_get(), &at("Car/Default"));
  EXPECT_EQ(swap->oldcar.try_get(), &at("Car/Crashed"));
  EXPECT_EQ(swap->wheelhub.try_get(), &at("Car/FrontCrash"));

  // What the hit shows is hidden by its active flag: the wreck, the front-crash variant and not a
  // variant of its own, and the car's effects, which start with the hit. Every particle node of the
  // car is under it, so the intact car neither steams, smokes nor leaks.
  Node& crashed = at("Car/Crashed");
  // Read as authored, before the test itself shows the wreck further down.
  EXPECT_FALSE(crashed.active_self());
  for (int i = 1; i <= 5; ++i) {
    const auto nodes = tagged(*root, "particle" + std::to_string(i));
    ASSERT_EQ(nodes.size(), 1u);
    bool under = false;
    // Climbs from the parent to the top of the tree and stops at the first match, so an effect may
    // sit at any depth under the crashed part.
    for (const Node* p = nodes[0]->parent(); p && !under; p = p->parent()) under = p == &crashed;
    EXPECT_TRUE(under) << nodes[0]->path();
  }
  Node& wreck = at("Car/Crashed/Wreck");
  EXPECT_TRUE(wreck.active_self());
  EXPECT_EQ(wreck.tag(), "");
  EXPECT_EQ(wreck.transform().local_scale(), Vec3(0.3f));
  crashed.set_active(true);
  // The variant starts at scale 0 and would measure as nothing, so it is brought to the wreck's
  // 0.3 before the two are compared.
  at("Car/FrontCrash").transform().set_local_scale(Vec3(0.3f));
  const Box wrecked = bounds(wreck, car), front = bounds(at("Car/FrontCrash"), car);
  // Equal corners in the car's frame mean that the wreck has the same extent as the front-crash
  // variant and stands in the same place.
  EXPECT_EQ(wrecked.min, front.min);
  EXPECT_EQ(wrecked.max, front.max);
}

TEST(HouseFireTemplate, TheFireAndSmokeEmitUnderParticleNodesAndTheSprayAtTheFireIsNotOne) {
  Sim sim;
  auto& phone = sim.add_phone();
  Node& house = phone.app().instantiate(phone.app().template_file("templates/house_fire.json"), {0, 0, 0},
                                        identity_rotation());
  // The nearest particle tag above a node, leaving out the node's own. Searching backwards from
  // position 0 makes it a prefix test, so "particle1" matches; with no such ancestor the result is
  // an empty string.
  const auto tag_above = [](const Node& n) {
    for (const Node* p = n.parent(); p; p = p->parent())
      if (p->tag().rfind("particle", 0) == 0) return p->tag();
    return std::string();
  };
  // Emitters for four of the five tags; particle4 is covered only by the general check on the
  // particle nodes.
  for (const auto& [path, tag] : {std::pair{"Fire/Flames/Emitter", "particle1"}, {"Fire/Smoke/Emitter", "particle2"},
                                  {"RoofSmoke/Emitter", "particle3"}, {"FireBack/Flames/Emitter", "particle5"}}) {
    const Node& n = *house.find_descendant(path);
    EXPECT_TRUE(n.get_component<ParticleEmitter>()) << path;
    EXPECT_EQ(tag_above(n), tag) << path << ": the effects setting scales it with its node";
  }
  Node& spray = *house.find_descendant("Extinguisher/Nozzle/Spray");
  EXPECT_EQ(tag_above(spray), "") << "the effects setting never takes the trainee's spray away";
  EXPECT_FALSE(spray.active_self()) << "shown only while the control is held";
  // The product of the scales up to the root, so no ancestor may shrink or stretch the spray
  // either.
  EXPECT_EQ(spray.transform().lossy_scale(), Vec3(1.0f)) << "in metres";
  EXPECT_TRUE(spray.get_component<ParticleEmitter>()->collisions);
  EXPECT_EQ(house.find_descendant("Extinguisher/Nozzle")->get_component<buttondown>()->model.try_get(), &spray);

  Node& area = *house.find_descendant("FireArea");
  EXPECT_TRUE(area.get_component<BoxCollider>());
  // The area takes the hits and refers to the fire it puts out. It therefore has to be outside the
  // fire's subtree, or switching the fire off would switch the area off as well.
  EXPECT_EQ(area.get_component<particle_collision>()->fire.try_get(), house.find_descendant("Fire"));
  EXPECT_FALSE(house.find_descendant("Fire")->is_ancestor_of(area)) << "hits go on after the fire is gone";
  EXPECT_EQ(area.layer(), 2) << "presses and selections pass through it";
}

TEST(HouseFireTemplate, TheRevealedPartsStartHiddenAndTheExtinguisherAimsAtTheFire) {
  Sim sim;
  auto& phone = sim.add_phone();
  Node& house = phone.app().instantiate(phone.app().template_file("templates/house_fire.json"), {0, 0, 0},
                                        identity_rotation());
  // No frame has run since the model was created, so these flags are the ones written in the
  // template.
  for (const char* revealed : {"WaterPipe", "Extinguisher", "Marker", "FireBack"})
    EXPECT_FALSE(house.find_descendant(revealed)->active_self()) << revealed << " waits for the instruction";
  EXPECT_TRUE(house.find_descendant("Fire")->active_self());
  const Transform& nozzle = house.find_descendant("Extinguisher/Nozzle")->transform();
  const Vec3 to_fire = glm::normalize(house.find_descendant("Fire")->transform().position() - nozzle.position());
  // Height is dropped from both directions, so the nozzle may tilt up or down and only its heading
  // counts. The limit of 0.98 allows a heading about 11 degrees off.
  const Vec3 level{nozzle.forward().x, 0.0f, nozzle.forward().z};
  EXPECT_GT(glm::dot(glm::normalize(level), glm::normalize(Vec3(to_fire.x, 0.0f, to_fire.z))), 0.98f)
      << "a spray along the nozzle's forward heads for the fire";
  const Vec3 size = bounds(*house.find_descendant("House/Walls"), house).size();
  EXPECT_NEAR(size.x, 5.0f, 0.01f);
  EXPECT_NEAR(size.y, 2.6f, 0.01f);
}

// Cases are named after the root node, since a test name may hold only letters, digits and
// underscores and the template path has slashes and a dot.
const auto kName = [](const auto& info) { return std::string(info.param.root); };
INSTANTIATE_TEST_SUITE_P(Shipped, ScenarioTemplate, ::testing::ValuesIn(kScenarios), kName);
// Only the first three rows, which have a car and something it hit. A car model added to
// kScenarios has to go before the house, and the 3 has to grow with it.
INSTANTIATE_TEST_SUITE_P(Shipped, CrashCar, ::testing::ValuesIn(std::begin(kScenarios), std::begin(kScenarios) + 3),
                         kName);
