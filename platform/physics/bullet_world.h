#pragma once
// The physics world's Bullet objects (the platform's own: it includes Bullet), shared by the files
// of platform/physics/ that answer queries and raise collisions.

#include <btBulletCollisionCommon.h>

#include <vector>

#include "platform/physics/physics_world.h"

namespace platform {

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  // The colliders with an object in the world, each at its body's slot.
  std::vector<Collider*> members;

  Bullet() {
    // The sync updates the boxes of what moved; nothing else needs a pass over every object.
    world.setForceUpdateAllAabbs(false);
    // Overlapping pairs are found when they are asked for (the collision pass), not as each moved
    // box is updated: raycasts need none, and a third of a sync went to finding them.
    broadphase.m_deferedcollide = true;
  }
};

}  // namespace platform
