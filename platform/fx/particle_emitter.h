#pragma once
// A particle emitter: while its node is active in the hierarchy it sends out `rate` particles a
// second from its node's origin (within `radius` of it), along the node's forward (-z) within a
// cone of `spread` degrees, at `speed`. Each lives `lifetime` seconds, falls with `gravity`
// (negative rises, as smoke does), and goes from `startSize` and `startColor` to `endSize` and
// `endColor` over its life. The renderer draws them as soft round sprites facing the camera.
//
// Units are the node's: an emitter takes its node's scale (the largest axis of the scale up the
// chain), so that one under a node scaled to 0.024 is authored in that node's units, as meshes
// there are, and one under a node scaled to 0 shows nothing. With `space` local the particles
// stay in the node's frame and follow it (and its scale) as it moves; with world they keep the
// place, speed and size they were given when they left it.
//
// The particles out in the world finish their flight when the node goes inactive: only emitting
// stops. With `collisions`, a particle that reaches a collider on one of `collisionMask`'s layers
// stops there, and the collider's node hears of it (Behaviour::on_particle_hit, with this node as
// the other), once a frame for each collider node that particles of this emitter reached.
//
// Each emitter draws its randomness from its own generator, seeded from `seed` when it first
// runs: at a fixed step the same emitter does the same thing in every run.

#include <cstddef>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/fx/random.h"
#include "platform/physics/physics_world.h"

namespace platform {

template <class T>
class TypeBuilder;

class ParticleEmitter : public Component {
 public:
  enum class Space { local, world };
  // Additive blending adds light (flames, sparks); alpha blending covers what is behind (smoke).
  enum class Blend { alpha, additive };

  // Particles a second.
  float rate = 10.0f;
  // Seconds.
  float lifetime = 1.0f;
  // Units a second.
  float speed = 1.0f;
  // Degrees between the forward and the edge of the cone particles leave in.
  float spread = 15.0f;
  // Particles start anywhere within this distance of the node's origin.
  float radius = 0.0f;
  // Sprite diameters, in units.
  float start_size = 0.1f;
  float end_size = 0.1f;
  Color start_color{1.0f, 1.0f, 1.0f, 1.0f};
  Color end_color{1.0f, 1.0f, 1.0f, 0.0f};
  // Units a second a second, towards the world's down.
  float gravity = 0.0f;
  Space space = Space::world;
  // Live particles at most; while there are as many, none are emitted.
  int max_particles = 1000;
  bool collisions = false;
  unsigned collision_mask = 0xFFFFFFFFu;
  Blend blend = Blend::alpha;
  int seed = 1;

  struct Particle {
    // In the world, or in the node's frame (local space).
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
    // World units of one unit when it was emitted (world space; 1 in local space).
    float scale = 1.0f;
  };
  const std::vector<Particle>& particles() const { return particles_; }

  // What the renderer draws of one particle, in the world.
  struct Sprite {
    Vec3 position;
    float size;
    Color color;
  };
  // Appends the live particles' sprites.
  void sprites(std::vector<Sprite>& out) const;

  // Step 7: the particles age and move by `dt` seconds, those past their lifetime go, and new
  // ones are emitted while the node is active. With collisions, moves() then holds each live
  // particle's path in the world in this frame, in the order of particles().
  void advance(float dt);
  const std::vector<Segment>& moves() const { return moves_; }
  // The particles at these indices (rising) reached a collider.
  void stop(std::span<const std::size_t> indices);

  // Refuses values that make no emitter (a negative rate, a lifetime of nothing, ...).
  void after_fields_set() override;
  static void describe(TypeBuilder<ParticleEmitter>& type);

 private:
  void emit(const Mat4& world, float unit, Vec3 down, float age);
  // The node's world scale as one number.
  float unit_scale() const;
  Vec3 down_in_space() const;
  Vec3 world_position(const Particle& p, const Mat4& world) const;

  std::vector<Particle> particles_;
  std::vector<Segment> moves_;
  double credit_ = 0.0;
  Random random_;
  bool seeded_ = false;
};

}  // namespace platform
