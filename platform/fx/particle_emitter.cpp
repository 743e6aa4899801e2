/*
 * Steps an emitter's particles once a frame and turns the live ones into sprites. Each advance
 * first ages and moves the particles already out, then turns rate times time into new ones through
 * a fractional credit carried between frames. With collisions on it also fills moves_, entry for
 * entry beside particles_; stop takes indices into that same pair, so it belongs between one
 * advance and the next. Positions stay in the frame that space selects and go through
 * world_position when world coordinates are needed.
 */
#include "platform/fx/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/component_index.h"
#include "platform/core/failure.h"
#include "platform/core/node.h"
#include "platform/files/registration.h"

namespace platform {

namespace {

constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;

// Uniform within the ball of radius 1.
Vec3 in_ball(Random& random) {
  // Equal slices of height on a sphere have equal area, so a uniform z and a uniform angle give an
  // even direction. The cube root evens out the volume: half the radius holds an eighth of the
  // ball, and a draw of 0.125 lands at 0.5.
  const float z = random.range(-1.0f, 1.0f);
  const float around = random.range(0.0f, kTurn);
  const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return Vec3(ring * std::cos(around), ring * std::sin(around), z) * std::cbrt(random.unit());
}

// Uniform over the cap of the unit sphere within `degrees` of -z.
Vec3 in_cone(Random& random, float degrees) {
  const float cos_edge = std::cos(glm::radians(degrees));
  // Drawing the cosine instead of the angle keeps particles from crowding at the axis. A spread of
  // 0 makes cos_edge 1, straight along -z; 180 makes it -1, the whole sphere.
  const float cos_off = random.range(cos_edge, 1.0f);
  const float sin_off = std::sqrt(std::max(0.0f, 1.0f - cos_off * cos_off));
  const float around = random.range(0.0f, kTurn);
  return {sin_off * std::cos(around), sin_off * std::sin(around), -cos_off};
}

Color mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void check(bool ok, const std::string& what, float value) {
  if (!ok) throw Failure("a ParticleEmitter's " + what + ", not " + to_text(value));
}

}  // namespace

float ParticleEmitter::unit_scale() const {
  // Signs are dropped so that mirroring does not count: a scale of (-2, 1, 0.5) gives 2.
  const Vec3 s = glm::abs(transform().lossy_scale());
  return std::max({s.x, s.y, s.z});
}

Vec3 ParticleEmitter::down_in_space() const {
  // The node's matrix turns local particles later, so down is first turned back by the inverse
  // rotation; on a tilted node they still fall towards the world's down.
  return space == Space::world ? -kUp : glm::inverse(transform().rotation()) * -kUp;
}

Vec3 ParticleEmitter::world_position(const Particle& p, const Mat4& world) const {
  return space == Space::world ? p.position : Vec3(world * Vec4(p.position, 1.0f));
}

void ParticleEmitter::advance(float dt) {
  // Cleared even when no time passes, so that last frame's paths are not taken for new ones.
  moves_.clear();
  if (!(dt > 0.0f)) return;
  if (!seeded_) {
    // Once seeded, a change of seed has no effect. The 32-bit step makes -1 into 4294967295
    // instead of a sign-extended 64-bit value.
    random_ = Random(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
    seeded_ = true;
  }
  const Mat4& world = transform().local_to_world();
  const Vec3 down = down_in_space();
  std::size_t kept = 0;
  // Survivors are packed to the front in their old order; kept never passes the particle being
  // read, so nothing unread is overwritten.
  for (Particle p : particles_) {
    p.age += dt;
    if (p.age >= lifetime) continue;
    // Taken before the move. Both ends use this frame's matrix, so a local particle's path leaves
    // out the node's own motion.
    const Vec3 from = world_position(p, world);
    p.velocity += down * (gravity * p.scale * dt);
    p.position += p.velocity * dt;
    if (collisions) moves_.push_back({from, world_position(p, world)});
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  if (!node().active_in_hierarchy() || !(rate > 0.0f)) {
    credit_ = 0.0;
    return;
  }
  // From zero credit, rate 10 and dt 0.25 give 2.5: two particles leave, aged 0.15 and 0.05
  // seconds, and 0.5 waits for the next frame.
  credit_ += static_cast<double>(rate) * dt;
  const float unit = unit_scale();
  while (credit_ >= 1.0) {
    if (particles_.size() >= static_cast<std::size_t>(max_particles)) {
      // What the cap kept back is not sent out in a burst once there is room.
      credit_ = std::fmod(credit_, 1.0);
      break;
    }
    credit_ -= 1.0;
    // Spread over the frame: the earlier a particle left, the further it has come.
    const float age = static_cast<float>(credit_ / rate);
    if (age < lifetime) emit(world, unit, down, age);
  }
}

void ParticleEmitter::emit(const Mat4& world, float unit, Vec3 down, float age) {
  // Both draws come before the scale test, so an emitter at zero scale advances its generator as a
  // visible one does.
  const Vec3 start = radius > 0.0f ? in_ball(random_) * radius : Vec3(0.0f);
  const Vec3 velocity = in_cone(random_, spread) * speed;
  // A node scaled to nothing shows nothing: nothing to send out.
  if (!(unit > 0.0f)) return;
  Particle p;
  if (space == Space::world) {
    p.position = Vec3(world * Vec4(start, 1.0f));
    // The 3x3 part leaves out the translation, which has no place in a velocity.
    p.velocity = glm::mat3(world) * velocity;
    p.scale = unit;
  } else {
    p.position = start;
    p.velocity = velocity;
  }
  const Vec3 from = world_position(p, world);
  p.velocity += down * (gravity * p.scale * age);
  p.position += p.velocity * age;
  p.age = age;
  if (collisions) moves_.push_back({from, world_position(p, world)});
  particles_.push_back(p);
}

void ParticleEmitter::stop(std::span<const std::size_t> indices) {
  std::size_t kept = 0, next = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    // Indices must rise without repeats: next moves on only at a match, so a repeated one would
    // block those after it. Stopping {1, 3} of five leaves 0, 2 and 4 in slots 0, 1 and 2.
    if (next < indices.size() && indices[next] == i) {
      ++next;
      continue;
    }
    particles_[kept] = particles_[i];
    if (i < moves_.size()) moves_[kept] = moves_[i];
    ++kept;
  }
  particles_.resize(kept);
  if (moves_.size() > kept) moves_.resize(kept);
}

void ParticleEmitter::sprites(std::vector<Sprite>& out) const {
  const Mat4& world = transform().local_to_world();
  // World particles carry their scale from emission in p.scale; local ones have 1 there and take
  // the node's current scale here.
  const float unit = space == Space::local ? unit_scale() : 1.0f;
  for (const Particle& p : particles_) {
    const float t = p.age / lifetime;
    const float size = (start_size + (end_size - start_size) * t) * p.scale * unit;
    out.push_back({world_position(p, world), size, mix(start_color, end_color, t)});
  }
}

void ParticleEmitter::after_fields_set() {
  // Comparisons with NaN are false, so the range tests refuse it as well.
  check(rate >= 0.0f && std::isfinite(rate), "rate is particles a second, 0 or more", rate);
  // sprites divides by the lifetime, so zero cannot be let through.
  check(lifetime > 0.0f && std::isfinite(lifetime), "lifetime is more than 0 seconds", lifetime);
  check(std::isfinite(speed), "speed is a number of units a second", speed);
  check(spread >= 0.0f && spread <= 180.0f, "spread is 0 to 180 degrees", spread);
  check(radius >= 0.0f && std::isfinite(radius), "radius is 0 or more", radius);
  check(start_size >= 0.0f && std::isfinite(start_size), "startSize is 0 or more", start_size);
  check(end_size >= 0.0f && std::isfinite(end_size), "endSize is 0 or more", end_size);
  check(std::isfinite(gravity), "gravity is a number of units a second a second", gravity);
  check(max_particles >= 0, "maxParticles is 0 or more", static_cast<float>(max_particles));
}

template <>
struct Codec<ParticleEmitter::Space> : PlainCopy<ParticleEmitter::Space> {
  // The words stand in the order of the enumerators; keep the two in step.
  static constexpr const char* names[] = {"local", "world"};
  static std::string kind() { return "a space (local, world)"; }
  static void read(const Json& j, ParticleEmitter::Space& out, LoadContext& c) { read_named(j, out, c, names, kind()); }
};

template <>
struct Codec<ParticleEmitter::Blend> : PlainCopy<ParticleEmitter::Blend> {
  static constexpr const char* names[] = {"alpha", "additive"};
  static std::string kind() { return "a blend (alpha, additive)"; }
  static void read(const Json& j, ParticleEmitter::Blend& out, LoadContext& c) { read_named(j, out, c, names, kind()); }
};

void ParticleEmitter::describe(TypeBuilder<ParticleEmitter>& t) {
  t.field("rate", &ParticleEmitter::rate);
  t.field("lifetime", &ParticleEmitter::lifetime);
  t.field("speed", &ParticleEmitter::speed);
  t.field("spread", &ParticleEmitter::spread);
  t.field("radius", &ParticleEmitter::radius);
  t.field("startSize", &ParticleEmitter::start_size);
  t.field("endSize", &ParticleEmitter::end_size);
  t.field("startColor", &ParticleEmitter::start_color);
  t.field("endColor", &ParticleEmitter::end_color);
  t.field("gravity", &ParticleEmitter::gravity);
  t.field("space", &ParticleEmitter::space);
  t.field("maxParticles", &ParticleEmitter::max_particles);
  t.field("collisions", &ParticleEmitter::collisions);
  t.field("collisionMask", &ParticleEmitter::collision_mask);
  t.field("blend", &ParticleEmitter::blend);
  t.field("seed", &ParticleEmitter::seed);
}

namespace {
const Registration<ParticleEmitter> registration("ParticleEmitter", &ParticleEmitter::describe);
const IndexedKind<ParticleEmitter> emitter_kind;
}  // namespace

}  // namespace platform
