/*
 * Flies the particles of both scenes' emitters and casts each emitter's moves as segments against
 * the colliders. The indices of the segments that hit go back to the emitter, which stops those
 * particles. Hits wait as handles until both loops end, so no hook can change the scenes while
 * they are walked.
 */
#include "platform/fx/particles.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/core/lifecycle.h"
#include "platform/core/scene.h"
#include "platform/fx/particle_emitter.h"
#include "platform/physics/physics_world.h"

namespace platform {

void update_particles(App& app) {
  const float dt = static_cast<float>(app.clock().delta_time());
  struct Hit {
    Handle<Node> collider;
    Handle<Node> emitter;
  };
  std::vector<Hit> hits;
  std::vector<std::optional<RaycastHit>> found;
  std::vector<std::size_t> stopped;
  for (Scene* scene : {&app.scenes().current(), &app.scenes().persistent()})
    for (ParticleEmitter* emitter : scene->components<ParticleEmitter>()) {
      emitter->advance(dt);
      if (emitter->moves().empty()) continue;
      app.physics().linecast(emitter->moves(), emitter->collision_mask, found);
      stopped.clear();
      // Marks where this emitter's hits begin, so the duplicate search covers only its own: ten
      // particles on one node give one hit, two emitters reaching it give two.
      const std::size_t first = hits.size();
      for (std::size_t i = 0; i < found.size(); ++i) {
        if (!found[i]) continue;
        stopped.push_back(i);
        Node* reached = found[i]->node;
        const bool told = std::any_of(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end(),
                                      [reached](const Hit& h) { return h.collider.try_get() == reached; });
        if (!told) hits.push_back({Handle<Node>(reached), Handle<Node>(emitter->node())});
      }
      emitter->stop(stopped);
    }
  // An earlier hook may have destroyed either node, so both handles are resolved again just before
  // each send.
  for (const Hit& hit : hits) {
    Node* reached = hit.collider.try_get();
    Node* from = hit.emitter.try_get();
    if (reached && from)
      app.lifecycle().send(*reached, "particle hit", [from](Behaviour& b) { b.on_particle_hit(*from); });
  }
}

}  // namespace platform
