// The frame loop: the single source of truth for the order of one frame. Everything runs on this
// one thread; other threads only enqueue work that a step below delivers.

#include "platform/core/app.h"
#include "platform/anim/animation_update.h"
#include "platform/ar/ar_update.h"
#include "platform/core/lifecycle.h"
#include "platform/fx/particles.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/render_backend.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_system.h"

namespace platform {

void App::run_frame() {
  if (quit_) return;

  // 1. Advance the clock: a fixed step in tests and headless runs, measured in the window,
  //    times the time scale. At a fixed step game time is frames times step times scale since the
  //    last change of the scale, not a running sum; Clock::reached is the one rule for "time t
  //    reached".
  clock_.advance();

  // 2. Read this frame's input (touch phases, pointer down/held/up).
  run_steps(FrameStep::input);
  input_.begin_frame();

  // 3. Platform updates: the AR session (tracking, planes and their changes, the nodes that follow
  //    the device, anchors, camera-frame events at the camera's rate), then the events that other
  //    threads (RTC) queued are delivered and the video surfaces draw.
  guarded(nullptr, "AR update", [this] { update_ar(*this); });
  guarded(nullptr, "RTC events", [this] { deliver_rtc_events(*this); });
  run_steps(FrameStep::platform_update);

  // 4. UI events: the pointer reaches widgets and colliders, and their bound handlers run.
  ui_->update();
  run_steps(FrameStep::ui_events);

  // 5. Creation hooks of behaviours whose node became active in the hierarchy for the first time,
  //    enable and disable hooks, then first-frame hooks of behaviours that have not had theirs.
  lifecycle_->run_first_frames();

  // 6. Per-frame hooks; then the sequences whose wait is over resume.
  lifecycle_->run_updates();
  scheduler_.resume_updates();
  lifecycle_->settle();

  // 7. Animation, tweens, particles and physics, with their collision-begin and particle-hit
  //    hooks. The animation goes first, then the tweens move their widgets to the frame's game time
  //    (one started in this frame by a handler or hook above is still at its start); the
  //    particles fly and the collisions are found after everything that moves nodes in this step,
  //    so that both see the nodes where the frame leaves them.
  guarded(nullptr, "animation", [this] { update_animation(*this); });
  guarded(nullptr, "tweens", [this] { update_tweens(*this); });
  run_steps(FrameStep::simulation);
  guarded(nullptr, "particles", [this] { update_particles(*this); });
  guarded(nullptr, "collisions", [this] { physics_->raise_collisions(); });
  lifecycle_->settle();

  // 8. After-update hooks.
  lifecycle_->run_after_updates();
  lifecycle_->settle();

  // 9. Render: cameras into their targets, then the screen. A renderer that fails loses the
  //    picture of this frame, not the frame.
  guarded(nullptr, "render", [this] {
    fit_screen_sized_targets(*this);
    renderer_->render(*this);
  });
  run_steps(FrameStep::render);

  // 10. Sequences waiting for the end of the frame resume.
  scheduler_.resume_end_of_frame();
  lifecycle_->settle();

  // 11. Nodes destroyed during the frame go. Then a requested quit happens, or else a requested
  //     scene load: the old scene's disable and destroy hooks, then the new scene's creation and
  //     enable hooks (its first-frame hooks run in step 5 of the next frame). Last, the preference
  //     store commits, so that every write of the frame, those of the load's hooks too, is in
  //     that commit. Quitting and opening a scene from app code are requests carried out here:
  //     nothing a hook calls frees code that is still running. What the hooks run here ask for
  //     waits for the next frame's step 11, except a quit, which happens here.
  //     What app code asked for since the frame before is kept for the runner's dumps: the load
  //     carried out here, the orientation it set.
  FrameRequests requests{clock_.frame(), scenes_.pending_request(), std::nullopt};
  carry_out_requests();
  requests.orientation = screen_.take_requested_orientation();
  last_frame_requests_ = std::move(requests);
}

// A step may add steps: the vector may move while one runs, so the running step is a copy, and
// the steps added while this phase runs first run the next time their phase comes.
void App::run_steps(FrameStep step) {
  const std::size_t count = steps_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (steps_[i].step == step) {
      const StepWork running = steps_[i];
      guarded(nullptr, running.name, [&running] { running.work(); });
    }
}

}  // namespace platform
