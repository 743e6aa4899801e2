#pragma once
// The App's physics world: the colliders of its scenes in a Bullet collision world (collision
// detection only, no dynamics), raycasts against them, and the presses of the primary pointer on
// them.
//
// The world follows the nodes lazily: `sync` reads the scenes' collider lists and updates only
// the colliders whose node moved (its transform's version changed), whose shape changed, or that
// came, went or changed activity since the last sync. Every query syncs first, so it always sees
// the nodes as they are. Collision-begin notifications between moving colliders belong after a
// sync in step 7 of the frame: the broadphase already holds every object's current box, so the
// pairs it reports are the candidates.

#include <memory>
#include <optional>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"

namespace platform {

class App;
class Behaviour;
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
  void send(Node& node, const char* hook, void (Behaviour::*call)());

  App& app_;
  std::unique_ptr<Bullet> bullet_;
  Handle<Node> pressed_;
};

}  // namespace platform
