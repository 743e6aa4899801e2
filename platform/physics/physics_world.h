#pragma once
// The App's physics world: the colliders of its scenes in a Bullet collision world (collision
// detection only, no dynamics), raycasts against them, the presses of the primary pointer on
// them, and the collision-begin hooks of colliders that start to touch.
//
// The world follows the nodes lazily: `sync` reads the scenes' collider lists and updates only
// the colliders whose node moved (its transform's version changed), whose shape changed, or that
// came, went or changed activity since the last sync. Every query syncs first, so it always sees
// the nodes as they are. The collision pass of step 7 starts with a sync too: the broadphase then
// holds every object's current box, so the pairs it reports are the candidates.
//
// A collision begins when two colliders of different nodes touch (their shapes meet or overlap)
// that did not touch at the last collision pass, and at least one of them moved since then (its
// node's transform changed, by animation or code, or its shape did). Each node's behaviours get
// `on_collision_begin` with the node of the other collider. Pairs that keep touching raise
// nothing; a pair that parts and touches again raises again. Colliders that touch where they came
// into the world, or that both stood still, raise nothing: static against static never collides.
// Layers do not matter here (layer 2 only keeps a collider out of raycasts and presses).

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"

namespace platform {

class App;
class Collider;
class Node;

// Layer 2 never catches a raycast (the remote-assistance dots are put there, so that they never
// catch a press).
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr unsigned kRaycastLayers = ~(1u << kIgnoreRaycastLayer);

struct RaycastHit {
  Node* node = nullptr;
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  // World units from the ray's origin.
  float distance = 0.0f;
};

// A straight path from one world point to another (a particle's move in a frame).
struct Segment {
  Vec3 from{0.0f};
  Vec3 to{0.0f};
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(App& app);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Brings the world in step with the colliders of the current scene and the kept nodes.
  void sync();

  // The nearest collider along the ray within `max_distance`, on an active node of one of
  // `layers` (bit n: layer n). A ray that starts inside a collider does not hit that one.
  std::optional<RaycastHit> raycast(const Ray& ray, float max_distance, unsigned layers = kRaycastLayers);

  // The nearest collider on each segment (on an active node of `layers`), one sync for them all:
  // `hits[i]` answers `segments[i]`; a segment of no length hits nothing.
  void linecast(std::span<const Segment> segments, unsigned layers, std::vector<std::optional<RaycastHit>>& hits);

  // Step 7 of the frame, after what moves nodes: the collision-begin hooks of the pairs that
  // began to touch since the last pass, in tree order of their colliders.
  void raise_collisions();
  // Pairs of colliders touching at the last pass.
  std::size_t touching_pairs() const { return touching_.size(); }

  // Step 4 of the frame, after the UI: the primary pointer went down where no UI element took it.
  // The collider under it (through the main camera, up to its far clip) gets its node's
  // behaviours' pointer-down-on-node hooks.
  void pointer_pressed(Vec2 screen_point);
  // The primary pointer went up: the node that took its press gets the pointer-up-on-node hooks.
  void pointer_released();
  // The node that took the current press; nullptr when none (or it is gone).
  Node* pressed() const { return pressed_.try_get(); }

  // Colliders in the world now (on active nodes).
  int size() const;

 private:
  friend class Collider;
  struct Bullet;

  void sync(Collider& collider);
  void add(Collider& collider);
  void remove(Collider& collider);
  void place(Collider& collider);
  std::optional<RaycastHit> cast(Vec3 from, Vec3 to, float length, unsigned layers);

  // Two colliders, the lower address first.
  struct Pair {
    const Collider* a;
    const Collider* b;
    bool operator==(const Pair&) const = default;
  };
  struct PairHash {
    std::size_t operator()(const Pair& p) const noexcept;
  };
  static Pair pair_of(const Collider* a, const Collider* b) {
    return std::less<const Collider*>()(a, b) ? Pair{a, b} : Pair{b, a};
  }

  App& app_;
  std::unique_ptr<Bullet> bullet_;
  Handle<Node> pressed_;
  std::unordered_set<Pair, PairHash> touching_;
  // Kept between passes for their storage.
  std::unordered_set<Pair, PairHash> touching_now_;
  std::vector<std::pair<Collider*, Collider*>> began_;
};

}  // namespace platform
