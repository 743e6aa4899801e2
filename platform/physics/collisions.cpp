// The collision pass of step 7: which pairs of colliders began to touch, and their hooks.

#include <algorithm>
#include <functional>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/core/lifecycle.h"
#include "platform/core/node.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_body.h"

namespace platform {

namespace {

Collider* collider_of(const btBroadphaseProxy* proxy) {
  return static_cast<Collider*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

// Bullet keeps contact points a little apart too (its breaking threshold): only points where the
// shapes meet or overlap count as touching.
bool touching(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info,
              btManifoldArray& manifolds) {
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  if (!pair.m_algorithm) return false;
  manifolds.resize(0);
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int m = 0; m < manifolds.size(); ++m)
    for (int p = 0; p < manifolds[m]->getNumContacts(); ++p)
      if (manifolds[m]->getContactPoint(p).getDistance() <= 0.0f) return true;
  return false;
}

}  // namespace

std::size_t PhysicsWorld::PairHash::operator()(const Pair& p) const noexcept {
  const std::hash<const void*> h;
  return h(p.a) ^ (h(p.b) * 0x9E3779B97F4A7C15ull);
}

void PhysicsWorld::raise_collisions() {
  sync();
  Bullet& b = *bullet_;
  b.broadphase.calculateOverlappingPairs(&b.dispatcher);
  btBroadphasePairArray& pairs = b.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  btManifoldArray manifolds;
  touching_now_.clear();
  began_.clear();
  // Only pairs whose boxes overlap can touch. A pair tested before whose colliders both stood
  // still touches as it did; a new pair is tested even when still, so that it is known whether
  // it touched from the start.
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphasePair& pair = pairs[i];
    Collider* one = collider_of(pair.m_pProxy0);
    Collider* other = collider_of(pair.m_pProxy1);
    if (&one->node() == &other->node()) continue;
    const Pair key = pair_of(one, other);
    const bool was = touching_.contains(key);
    const bool moved = one->body_->moved() || other->body_->moved();
    const bool now = moved || !pair.m_algorithm ? touching(pair, b.dispatcher, b.world.getDispatchInfo(), manifolds) : was;
    if (!now) continue;
    touching_now_.insert(key);
    if (!was && moved && !one->body_->arrived && !other->body_->arrived) began_.emplace_back(one, other);
  }
  touching_.swap(touching_now_);
  for (Collider* c : b.members) c->body_->passed();

  for (auto& [one, other] : began_)
    if (other->body_->order < one->body_->order) std::swap(one, other);
  std::sort(began_.begin(), began_.end(), [](const auto& x, const auto& y) {
    const auto key = [](const auto& p) { return std::pair(p.first->body_->order, p.second->body_->order); };
    return key(x) < key(y);
  });
  // The hooks may move, activate and destroy nodes: what they do shows in the next pass.
  std::vector<std::pair<Handle<Node>, Handle<Node>>> meetings;
  meetings.reserve(began_.size());
  for (const auto& [one, other] : began_) meetings.emplace_back(one->node(), other->node());
  for (const auto& [first, second] : meetings)
    for (const auto& [self, met] : {std::pair(first, second), std::pair(second, first)}) {
      Node* node = self.try_get();
      Node* with = met.try_get();
      if (node && with)
        app_.lifecycle().send(*node, "collision begin", [with](Behaviour& bh) { bh.on_collision_begin(*with); });
    }
}

}  // namespace platform
