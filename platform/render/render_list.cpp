/*
 * Refills the frame's lists from the current scene and then the persistent one; only cameras are
 * reordered, by depth. World matrices are copied, so a node moved after gathering is still drawn
 * at its old place.
 */
#include "platform/render/render_list.h"

#include <algorithm>

#include "platform/core/app.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/fx/particle_emitter.h"
#include "platform/render/camera.h"
#include "platform/render/world_text.h"

namespace platform {

void RenderList::gather(App& app) {
  cameras.clear();
  meshes.clear();
  dots.clear();
  texts.clear();
  emitters.clear();
  // Camera depths 0 and 2 here, then 0 from the persistent scene, end as 0, 0, 2 with the
  // persistent camera second.
  for (const Scene* s : {&app.scenes().current(), &app.scenes().persistent()}) {
    // Inserted after the cameras of the same depth: a stable order without a sort's buffer.
    for (const Camera* camera : s->components<Camera>())
      if (camera->node().active_in_hierarchy())
        cameras.insert(std::upper_bound(cameras.begin(), cameras.end(), camera->depth,
                                        [](int depth, const Camera* c) { return depth < c->depth; }),
                       camera);
    for (const MeshRenderer* mesh : s->components<MeshRenderer>()) {
      const Node& node = mesh->node();
      // Each active mesh lands in exactly one of the two lists.
      if (node.active_in_hierarchy())
        (mesh->primitive == Primitive::dot ? dots : meshes).push_back({mesh, node.transform().local_to_world(), node.layer()});
    }
    for (const WorldText* text : s->components<WorldText>()) {
      const Node& node = text->node();
      // A NaN font size fails this comparison too.
      if (node.active_in_hierarchy() && !text->text().empty() && text->font_size > 0.0f)
        texts.push_back({text, node.transform().local_to_world(), node.layer()});
    }
    // Testing for active nodes here would cut off particles in flight.
    for (const ParticleEmitter* emitter : s->components<ParticleEmitter>())
      if (!emitter->particles().empty()) emitters.push_back({emitter, emitter->node().layer()});
  }
}

}  // namespace platform
