/*
 * Keeps a Bullet collision world in step with the scenes' colliders and answers raycasts, segment
 * casts and pointer presses from it. Queries sync first, which compares version numbers to find
 * what changed, and then go through cast, where Bullet is asked for the nearest hit. The member
 * list, each body's slot and the set of touching pairs have to agree, so colliders enter and leave
 * through add and remove.
 */
#include "platform/physics/physics_world.h"

#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/core/lifecycle.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider_body.h"

namespace platform {

PhysicsWorld::PhysicsWorld(App& app) : app_(app), bullet_(std::make_unique<Bullet>()) {}

// remove also clears each collider's body, so a collider that outlives the world does not call
// back into it from its destructor.
PhysicsWorld::~PhysicsWorld() {
  while (!bullet_->members.empty()) remove(*bullet_->members.back());
}

int PhysicsWorld::size() const { return static_cast<int>(bullet_->members.size()); }

void PhysicsWorld::sync() {
  std::size_t order = 0;
  for (Scene* scene : {&app_.scenes().current(), &app_.scenes().persistent()})
    for (Collider* c : scene->components<Collider>()) {
      sync(*c);
      // An inactive collider has no body after its sync and takes no number. The collision pass
      // sorts its pairs by these numbers.
      if (c->body_) c->body_->order = order++;
    }
}

void PhysicsWorld::sync(Collider& c) {
  if (!c.node().active_in_hierarchy()) {
    // Leaving drops the body and its touching pairs. When the node is active again the collider
    // gets a new body, marked as arrived, so what it touches there raises no hook.
    if (c.body_) remove(c);
    return;
  }
  if (!c.body_) {
    add(c);
    return;
  }
  const ColliderBody& body = *c.body_;
  if (body.pose_version == c.transform().version() && body.shape_version == c.shape_version()) return;
  place(c);
}

void PhysicsWorld::add(Collider& c) {
  auto body = std::make_unique<ColliderBody>();
  body->world = this;
  body->object.setUserPointer(&c);
  // The index that push_back below will give it: with three members, slot 3.
  body->slot = bullet_->members.size();
  c.body_ = std::move(body);
  bullet_->members.push_back(&c);
  place(c);
}

void PhysicsWorld::remove(Collider& c) {
  // Pairs are known by address. A later collider at the same address would otherwise pass for one
  // that was touching already.
  std::erase_if(touching_, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
  ColliderBody& body = *c.body_;
  if (body.shape) bullet_->world.removeCollisionObject(&body.object);
  auto& members = bullet_->members;
  Collider* last = members.back();
  // The last member fills the gap, so nothing else shifts: removing B from A, B, C, D leaves A, D,
  // C, with D's slot now 1. When the collider is itself the last, these lines write to its own
  // body, which is why the body is reset only at the end.
  members[body.slot] = last;
  last->body_->slot = body.slot;
  members.pop_back();
  c.body_.reset();
}

// Places the object at the node's world pose; a new scale or shape means a new shape, and the
// object goes into the broadphase again with it (cached pairs depend on the shape).
void PhysicsWorld::place(Collider& c) {
  ColliderBody& body = *c.body_;
  const Transform& t = c.transform();
  const Vec3 scale = t.lossy_scale();
  const bool reshape = !body.shaped || body.shape_version != c.shape_version() || body.scale != scale;
  body.pose_version = t.version();
  const Quat q = t.rotation();
  // Bullet's transform holds no scale: the shape carries it, and transform_point applies it to the
  // centre.
  body.object.setWorldTransform(
      btTransform(btQuaternion(q.x, q.y, q.z, q.w), to_bullet(t.transform_point(c.center()))));
  if (!reshape) {
    // The world does not refresh all boxes by itself, so without this call rays would be tested
    // against the old place.
    if (body.shape) bullet_->world.updateSingleAabb(&body.object);
    return;
  }
  // Bullet keeps a plain pointer to the shape, so the object leaves the world before the shape is
  // freed.
  if (body.shape) bullet_->world.removeCollisionObject(&body.object);
  body.shape.reset();
  // Noted before the attempt, so that after a failure the next sync finds the versions equal and
  // does not try again.
  body.shaped = true;
  body.shape_version = c.shape_version();
  body.scale = scale;
  // A collider that cannot have a shape stays out of the world until what it is made from
  // changes; it is reported once.
  try {
    body.shape = c.make_shape(scale);
  } catch (const std::exception& e) {
    app_.report_failure(&c, "shape", e.what());
    return;
  }
  body.object.setCollisionShape(body.shape.get());
  bullet_->world.addCollisionObject(&body.object);
}

namespace {

// The nearest hit on a node of the given layers.
struct LayerRay : btCollisionWorld::ClosestRayResultCallback {
  LayerRay(const btVector3& from, const btVector3& to, unsigned layers)
      : ClosestRayResultCallback(from, to), layers(layers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* c = static_cast<const Collider*>(object->getUserPointer());
    // Bit n stands for layer n: with kRaycastLayers, layer 2 shifts down to a 0 and the object is
    // skipped.
    return (layers >> c->node().layer()) & 1u;
  }
  unsigned layers;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float max_distance, unsigned layers) {
  const float length = glm::length(ray.direction);
  // Written as negations so that NaN is refused too, before the division by length.
  if (!(max_distance > 0.0f) || !(length > 0.0f)) return std::nullopt;
  sync();
  return cast(ray.origin, ray.origin + ray.direction / length * max_distance, max_distance, layers);
}

void PhysicsWorld::linecast(std::span<const Segment> segments, unsigned layers,
                            std::vector<std::optional<RaycastHit>>& hits) {
  // Callers reuse the vector, so old answers are cleared even when there are no segments.
  hits.assign(segments.size(), std::nullopt);
  if (segments.empty()) return;
  sync();
  for (std::size_t i = 0; i < segments.size(); ++i)
    if (const float length = glm::length(segments[i].to - segments[i].from); length > 0.0f)
      hits[i] = cast(segments[i].from, segments[i].to, length, layers);
}

std::optional<RaycastHit> PhysicsWorld::cast(Vec3 from, Vec3 to, float length, unsigned layers) {
  LayerRay found(to_bullet(from), to_bullet(to), layers);
  // GJK's cast ends on the surface of round convex shapes (a cone), where the default one stops
  // a millimetre or so short.
  found.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  bullet_->world.rayTest(found.m_rayFromWorld, found.m_rayToWorld, found);
  if (!found.hasHit()) return std::nullopt;
  auto* c = static_cast<Collider*>(found.m_collisionObject->getUserPointer());
  // The fraction runs from 0 at the start to 1 at the end: 0.25 of a path of 8 is a distance of 2.
  return RaycastHit{&c->node(), c, from_bullet(found.m_hitPointWorld), from_bullet(found.m_hitNormalWorld),
                    found.m_closestHitFraction * length};
}

void PhysicsWorld::pointer_pressed(Vec2 screen_point) {
  // Cleared first, so that a press which hits nothing does not leave the node of an earlier one.
  pressed_.reset();
  const Camera* camera = app_.main_camera();
  if (!camera) return;
  const auto hit = raycast(camera->screen_point_to_ray(screen_point), camera->far_clip);
  if (!hit) return;
  // Stored before the hooks run, so they can already read it through pressed(); as a handle it may
  // outlive the node.
  pressed_ = Handle<Node>(hit->node);
  app_.lifecycle().send(*hit->node, "pointer down on node", [](Behaviour& b) { b.on_pointer_down_on_node(); });
}

void PhysicsWorld::pointer_released() {
  Node* node = pressed_.try_get();
  // Cleared before the hooks run, so a release is answered once and pressed() is empty within
  // them.
  pressed_.reset();
  if (node) app_.lifecycle().send(*node, "pointer up on node", [](Behaviour& b) { b.on_pointer_up_on_node(); });
}

}  // namespace platform
