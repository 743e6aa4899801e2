/*
 * Advances the Animators of the current scene first and those of the persistent scene after them,
 * all by one delta read from the clock before the loop.
 */
#include "platform/anim/animation_update.h"

#include "platform/anim/animator.h"
#include "platform/core/app.h"
#include "platform/core/scene.h"

namespace platform {

void update_animation(App& app) {
  const double delta = app.clock().delta_time();
  for (const Scene* scene : {&app.scenes().current(), &app.scenes().persistent()})
    for (Animator* animator : scene->components<Animator>())
      if (animator->node().active_in_hierarchy())
        app.guarded(animator, "animation", [animator, delta] { animator->update(delta); });
}

}  // namespace platform
