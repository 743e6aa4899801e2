// Particle emitters: how many live at once (rate, lifetime, the cap), emitting only while active
// with the particles out finishing their flight, the same particles in every run at a fixed step,
// the node's scale and space, gravity, held time, hits on colliders, and bad fields refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/files/registration.h"
#include "platform/fx/particle_emitter.h"
#include "platform/physics/collider.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// Logs "<node> hit by <emitter node>" for every particle hit on its node.
class HitProbe : public Behaviour {
 public:
  // The node passed in is the emitter's, so the line reads target first, then source.
  void on_particle_hit(Node& other) override { app().log().info(node().name() + " hit by " + other.name()); }
};
const Registration<HitProbe> hit_probe("ParticleHitProbe");

struct ParticleTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();

  // With no spread the particles fly straight along the node's forward, so that tests can work out
  // positions by hand. Tests that need a cone set the spread again.
  ParticleEmitter& emitter(const std::string& name = "Emitter", Node* parent = nullptr) {
    auto& e = phone.add_node(name, parent).add_component<ParticleEmitter>();
    e.spread = 0.0f;
    return e;
  }
  // Looks the emitter up by its node's path, so an emitter under a parent needs the whole path, as
  // in "Effects/World".
  std::size_t live(const std::string& path = "Emitter") {
    return phone.component<ParticleEmitter>(path).particles().size();
  }
};

}  // namespace

TEST_F(ParticleTest, RateTimesLifetimeLiveAtOnceAndNeverMoreThanTheCap) {
  auto& steady = emitter("Steady");
  steady.rate = 60.0f;
  steady.lifetime = 0.5f;
  auto& capped = emitter("Capped");
  capped.rate = 1000.0f;
  capped.lifetime = 2.0f;
  // Uncapped, 1000 a second for 2 s would be 2000 alive. At about 17 a frame the cap of 50 is
  // reached within the first few frames.
  capped.max_particles = 50;
  // The peak is taken after every frame, so that going over the cap for a single frame would show
  // too.
  std::size_t most = 0;
  for (int frame = 0; frame < 90; ++frame) {
    sim.step();
    most = std::max(most, live("Capped"));
  }
  EXPECT_EQ(live("Steady"), 30u) << "60 a second for half a second";
  EXPECT_EQ(most, 50u);
  EXPECT_EQ(live("Capped"), 50u);
  // The first ones die at 2 s: their places are taken again as they go.
  sim.step_seconds(0.6);
  // 90 frames at 60 a second are 1.5 s; with 0.6 s more the run is at 2.1 s, past the 2 s lifetime
  // of the first ones. A cap that counted particles ever sent out would leave fewer than 50 here.
  EXPECT_EQ(live("Capped"), 50u);
}

TEST_F(ParticleTest, OnlyAnActiveNodeEmitsAndTheParticlesOutFinishTheirFlight) {
  auto& e = emitter();
  e.rate = 100.0f;
  e.lifetime = 0.5f;
  e.speed = 2.0f;
  // Switched off before the first step, so that not even one particle can slip out.
  e.node().set_active(false);
  sim.step(10);
  EXPECT_EQ(live(), 0u);
  e.node().set_active(true);
  sim.step(30);
  const std::size_t out = live();
  // 30 frames are half a second, so about 50 are out at 100 a second. The bound of 45 leaves room
  // for births and deaths at the edges.
  EXPECT_GT(out, 45u);
  e.node().set_active(false);
  // Particles are kept oldest first, so the last is the youngest. With none added, the same
  // particle is last after the step; had one been born, the last would be a newcomer near the
  // origin and the check on z would fail.
  const float youngest = e.particles().back().position.z;
  sim.step();
  EXPECT_LT(live(), out) << "the oldest died, and none came";
  EXPECT_LT(e.particles().back().position.z, youngest) << "still flying along -z";
  // Another 30 frames use up the 0.5 s lifetime of even the last one sent out.
  sim.step(30);
  EXPECT_EQ(live(), 0u);
}

TEST(Particles, AtAFixedStepTheSameEmitterGivesTheSameParticlesInEveryRunAndAnotherSeedOthers) {
  // Each run builds its own Sim, so nothing carries over from one to the next and the seed is all
  // that differs.
  const auto run = [](int seed) {
    Sim sim;
    auto& phone = sim.add_phone();
    auto& e = phone.add_node("Emitter").add_component<ParticleEmitter>();
    e.rate = 200.0f;
    // Spread and radius give chance something to decide; with both at zero, two seeds could hardly
    // be told apart.
    e.spread = 40.0f;
    e.radius = 0.3f;
    e.gravity = 2.0f;
    e.seed = seed;
    sim.step(45);
    return e.particles();
  };
  const auto first = run(7), second = run(7), other = run(8);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Compared exactly, with no tolerance: the same seed and the same steps must give equal
    // floats, not just close ones.
    EXPECT_EQ(first[i].position, second[i].position) << i;
    EXPECT_EQ(first[i].velocity, second[i].velocity) << i;
  }
  EXPECT_NE(first.front().position, other.front().position);
}

TEST_F(ParticleTest, TheConeAndTheBallBoundWhereParticlesStartAndGo) {
  auto& e = emitter();
  e.rate = 600.0f;
  e.spread = 30.0f;
  e.radius = 0.5f;
  // Longer than one frame of about 0.017 s, so the 10 or so particles of the single step below are
  // all still alive.
  e.lifetime = 0.02f;
  e.node().transform().set_position({1, 2, 3});
  sim.step();
  ASSERT_GT(live(), 5u);
  for (const auto& p : e.particles()) {
    // The farthest a particle can be is the ball's radius plus its whole flight: 0.5 + 1 * 0.02 =
    // 0.52. The speed is not set in this test, so the bound relies on a default of at most 1 a
    // second.
    EXPECT_LT(glm::length(p.position - Vec3(1, 2, 3)), 0.5f + 1.0f * 0.02f);
    const Vec3 dir = glm::normalize(p.velocity);
    // A larger dot product means a smaller angle, so being at least cos 30, about 0.866, means at
    // most 30 degrees off the axis. The small allowance is for rounding.
    EXPECT_GE(glm::dot(dir, kForward), std::cos(glm::radians(30.0f)) - 1e-5f) << "within the cone about -z";
  }
}

TEST_F(ParticleTest, UnderAScaledNodeTheEmitterWorksInItsUnitsAndAtNothingShowsNothing) {
  // 41.28 units to the metre, as the scenario models' effects nodes are authored.
  constexpr float kScale = 0.024225f;
  Node& effects = phone.add_node("Effects");
  effects.transform().set_local_scale({kScale, 0.02422f, 0.02422f});
  for (auto space : {ParticleEmitter::Space::world, ParticleEmitter::Space::local}) {
    auto& e = emitter(space == ParticleEmitter::Space::world ? "World" : "Local", &effects);
    e.space = space;
    e.rate = 10.0f;
    // Speed and size are given in the node's units: 1 / 0.024225 is about 41.28 units a second,
    // which the scale turns back into 1 metre a second. The size likewise comes out as 0.2 m.
    e.speed = 1.0f / kScale;
    e.start_size = e.end_size = 0.2f / kScale;
    e.lifetime = 5.0f;
  }
  // At 10 a second the first particle is born at 0.1 s, so by 0.5 s it has flown for 0.4 s, which
  // is 0.4 m.
  sim.step_seconds(0.5);
  std::vector<ParticleEmitter::Sprite> sprites;
  for (const char* name : {"Effects/World", "Effects/Local"}) {
    // Cleared before each call, so that whatever is found belongs to the emitter being asked.
    sprites.clear();
    phone.component<ParticleEmitter>(name).sprites(sprites);
    ASSERT_FALSE(sprites.empty()) << name;
    const auto& oldest = sprites.front();
    EXPECT_NEAR(-oldest.position.z, 0.4f, 0.02f) << name << ": a metre a second, born a tenth of a second in";
    EXPECT_NEAR(oldest.size, 0.2f, 1e-4f) << name << ": the largest axis of the scale";
  }

  effects.transform().set_local_scale(Vec3(0.0f));
  sim.step();
  sprites.clear();
  phone.component<ParticleEmitter>("Effects/Local").sprites(sprites);
  // An empty list passes as well, since either way nothing is shown.
  EXPECT_TRUE(std::all_of(sprites.begin(), sprites.end(), [](const auto& s) { return s.size == 0.0f; }))
      << "local particles take the node's scale as it is now";
  // Counted after the scale has gone to zero. The run ends at about 1.5 s, well inside the 5 s
  // lifetime, so none die and an unchanged count means none were sent out; at full rate there
  // would be 10 more.
  const std::size_t world_out = live("Effects/World");
  sim.step_seconds(1.0);
  EXPECT_EQ(live("Effects/World"), world_out) << "a node scaled to nothing sends none out; those out fly on";
}

TEST_F(ParticleTest, LocalParticlesFollowTheirNodeAndWorldOnesKeepTheirPlace) {
  for (auto space : {ParticleEmitter::Space::world, ParticleEmitter::Space::local}) {
    auto& e = emitter(space == ParticleEmitter::Space::world ? "World" : "Local");
    e.space = space;
    e.rate = 30.0f;
    // Without speed a particle stays where it was born, so any change in its place comes from the
    // node.
    e.speed = 0.0f;
    e.lifetime = 10.0f;
  }
  sim.step(5);
  // The nodes move once particles are already out. front() below is the oldest, born at the
  // origin; later world particles start from the new place.
  for (const char* name : {"World", "Local"}) phone.node(name).transform().set_position({0, 5, 0});
  sim.step();
  std::vector<ParticleEmitter::Sprite> world, local;
  phone.component<ParticleEmitter>("World").sprites(world);
  phone.component<ParticleEmitter>("Local").sprites(local);
  // A world particle keeps the place it was born at, while a local one is placed by its node's
  // transform at the time sprites() is called.
  EXPECT_EQ(world.front().position, Vec3(0.0f));
  EXPECT_EQ(local.front().position, Vec3(0, 5, 0));
}

TEST_F(ParticleTest, GravityPullsTowardsTheWorldsDownAndHeldTimeHoldsEverything) {
  // In local space too, of a node that points its forward up.
  auto& e = emitter();
  e.space = ParticleEmitter::Space::local;
  // Births fall at 1 s and 2 s, so at 1.5 s exactly one particle is out and it is half a second
  // old.
  e.rate = 1.0f;
  e.speed = 0.0f;
  e.gravity = 2.0f;
  e.lifetime = 10.0f;
  // A quarter turn about x takes the node's -z to the world's up and its +z to the world's down.
  // The stored velocity is in node space, so gravity shows up there as +z.
  e.node().transform().set_local_euler({90, 0, 0});
  sim.step_seconds(1.5);
  ASSERT_EQ(live(), 1u);
  // A copy, so that the check after the held frames compares with the old position and not with
  // the particle itself.
  const auto p = e.particles().front();
  EXPECT_NEAR(p.velocity.z, 2.0f * 0.5f, 1e-4f) << "emitted at 1 s, falling for half a second: the node's +z is down";
  std::vector<ParticleEmitter::Sprite> sprites;
  e.sprites(sprites);
  // 0.5 * 2 * 0.5 * 0.5 = 0.25 downwards. The tolerance is wider than for the velocity because the
  // fall is summed up frame by frame.
  EXPECT_NEAR(sprites[0].position.y, -0.25f, 0.02f) << "half of g t squared";
  EXPECT_NEAR(sprites[0].position.x, 0.0f, 1e-5f);
  EXPECT_NEAR(sprites[0].position.z, 0.0f, 1e-5f);
  phone.app().clock().set_time_scale(0.0f);
  // 60 frames would be a second of running time and bring the particle due at 2 s; the count
  // staying at 1 shows that emission is held along with movement.
  sim.step(60);
  EXPECT_EQ(e.particles().front().position, p.position);
  EXPECT_EQ(live(), 1u);
}

namespace {

// An emitter at the origin aimed along -z at a box 3 units off, with a probe on the box.
struct ParticleHits : ParticleTest {
  // Set in SetUp, which runs before each test; the component belongs to its node, not to the
  // fixture.
  ParticleEmitter* spray = nullptr;
  void SetUp() override {
    spray = &emitter("Spray");
    spray->rate = 120.0f;
    spray->speed = 10.0f;
    spray->lifetime = 1.0f;
    spray->collisions = true;
    Node& target = phone.add_node("Target");
    target.transform().set_position({0, 0, -3});
    target.add_component<BoxCollider>();
    target.add_component<HitProbe>();
  }
  // Flight is along -z, so the smallest z is the farthest. With no particles out it gives 0, the
  // emitter's own place.
  float farthest() const {
    float z = 0.0f;
    for (const auto& p : spray->particles()) z = std::min(z, p.position.z);
    return z;
  }
};

}  // namespace

TEST_F(ParticleHits, ParticlesThatReachAColliderStopThereAndItsNodeHearsOnceAFrame) {
  // The first particles reach the face 2.5 off at 10 a second in the 16th frame.
  sim.step(15);
  EXPECT_FALSE(phone.logged("hit by"));
  sim.step(5);
  // At 120 a second two particles are born in each 60th of a second, so two arrive together.
  // Frames 16 to 20 give 5 calls instead of 10, because hits by one emitter on one node are joined
  // within a frame.
  EXPECT_EQ(phone.log().count("Target hit by Spray"), 5) << "one a frame, though two reach it in each";
  EXPECT_GE(farthest(), -2.5f) << "none beyond the box's near face";
}

TEST_F(ParticleHits, NoneWithoutCollisionsAimedAwayOrOnLayersTheMaskLeavesOut) {
  struct Case {
    const char* label;
    void (*set)(ParticleEmitter&);
  };
  // Each case spoils one thing in a setup that would otherwise hit. The mask ~1u clears bit 0, the
  // bit of layer 0, and leaves the others set.
  const Case cases[] = {
      {"collisions off", [](ParticleEmitter& e) { e.collisions = false; }},
      {"aimed away", [](ParticleEmitter& e) { e.node().transform().set_local_euler({0, 180, 0}); }},
      {"masked out", [](ParticleEmitter& e) { e.collision_mask = ~1u; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh Sim for each case, hiding the fixture's, so that a hit logged in one case can't be
    // taken for one in the next.
    Sim sim;
    auto& p = sim.add_phone();
    auto& e = p.add_node("Spray").add_component<ParticleEmitter>();
    e.spread = 0.0f;
    e.speed = 10.0f;
    e.rate = 120.0f;
    e.collisions = true;
    Node& target = p.add_node("Target");
    target.transform().set_position({0, 0, -3});
    target.add_component<BoxCollider>();
    target.add_component<HitProbe>();
    // Applied last, since it has to override the collisions flag set above.
    c.set(e);
    // One second at 10 a second is 10 units of flight, well past the box's face 2.5 off, so
    // silence isn't just a lack of time.
    sim.step(60);
    EXPECT_FALSE(p.logged("hit by"));
  }
}

TEST(ParticleFields, AreReadFromFilesAndValuesThatMakeNoEmitterAreRefused) {
  Sim sim;
  auto& phone = sim.add_phone();
  // The file's field names are in camel case, as in "maxParticles" for max_particles, and the
  // enums are given as words.
  phone.open_scene_json(R"({"nodes": [{"name": "Fire", "components": [{"type": "ParticleEmitter", "fields": {
    "rate": 70, "lifetime": 0.7, "speed": 37, "spread": 18, "radius": 12, "startSize": 14.5, "endSize": 4,
    "startColor": [1, 0.75, 0.25, 0.9], "endColor": [0.9, 0.2, 0.02, 0], "gravity": -25, "space": "local",
    "maxParticles": 120, "collisions": true, "collisionMask": 5, "blend": "additive", "seed": 11}}]}]})");
  const auto& e = phone.component<ParticleEmitter>("Fire");
  EXPECT_EQ(e.space, ParticleEmitter::Space::local);
  EXPECT_EQ(e.blend, ParticleEmitter::Blend::additive);
  EXPECT_EQ(e.max_particles, 120);
  // 5 sets bits 0 and 2, that is layers 0 and 2.
  EXPECT_EQ(e.collision_mask, 5u);
  EXPECT_EQ(e.end_color, (Color{0.9f, 0.2f, 0.02f, 0.0f}));

  // Each entry breaks one field, with the part of the message that names the rule and, for
  // numbers, the value found.
  const struct {
    const char* fields;
    const char* says;
  } bad[] = {
      {R"("rate": -1)", "rate is particles a second, 0 or more, not -1"},
      {R"("lifetime": 0)", "lifetime is more than 0 seconds, not 0"},
      {R"("spread": 200)", "spread is 0 to 180 degrees, not 200"},
      {R"("startSize": -0.5)", "startSize is 0 or more, not -0.5"},
      {R"("maxParticles": -3)", "maxParticles is 0 or more, not -3"},
      {R"("space": "sideways")", "a space (local, world)"},
      {R"("blend": "screen")", "a blend (alpha, additive)"},
  };
  for (const auto& b : bad) {
    const std::string json = std::string(R"({"nodes": [{"name": "Bad", "components": [{"type": "ParticleEmitter", "fields": {)") +
                             b.fields + "}}]}]}";
    // Caught by hand rather than with EXPECT_THROW because the text is checked too. The message
    // may hold more around the expected part.
    try {
      phone.open_scene_json(json, "bad");
      ADD_FAILURE() << b.fields << " was read";
    } catch (const FileError& error) {
      EXPECT_NE(std::string(error.what()).find(b.says), std::string::npos) << error.what();
    }
    // The phone is shared by all the rounds, so each refused file must leave the first scene open.
    EXPECT_TRUE(phone.try_node("Fire")) << "the scene stays";
  }
}
