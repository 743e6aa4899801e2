// The frame loop: the single source of truth for the order of one frame. Everything runs on this
// one thread; other threads only enqueue work that a step below delivers.

#include "platform/core/app.h"
#include "platform/ar/device.h"
#include "platform/core/lifecycle.h"
#include "platform/render/render_backend.h"
#include "platform/ui/ui_system.h"

namespace platform {

void App::run_frame() {
  if (quit_) return;

  // 1. Advance the clock: a fixed step in tests and headless runs, measured in the window,
  //    times the time scale; game time is kept in double.
  clock_.advance();

  // 2. Read this frame's input (touch phases, pointer down/held/up).
  run_steps(FrameStep::input);
  input_.begin_frame();

  // 3. Platform updates: the AR device (pose, planes, camera-frame events), then the events that
  //    other threads (RTC) queued are delivered.
  device_->update(*this);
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

  // 7. Animation, particles and physics, with their collision-begin and particle-hit hooks.
  run_steps(FrameStep::simulation);
  lifecycle_->settle();

  // 8. After-update hooks.
  lifecycle_->run_after_updates();
  lifecycle_->settle();

  // 9. Render: cameras into their targets, then the screen.
  renderer_->render(*this);
  run_steps(FrameStep::render);

  // 10. Sequences waiting for the end of the frame resume.
  scheduler_.resume_end_of_frame();
  lifecycle_->settle();

  // 11. Nodes destroyed during the frame go; the preference store commits; a requested scene
  //     load happens (its creation hooks run in step 5 of the next frame).
  lifecycle_->destroy_pending();
  lifecycle_->settle();
  prefs_->commit();
  run_steps(FrameStep::commit);
  scenes_.process_pending_load();
}

void App::run_steps(FrameStep step) {
  for (std::size_t i = 0; i < steps_.size(); ++i)
    if (steps_[i].step == step) {
      auto& work = steps_[i].work;
      guarded(nullptr, steps_[i].name, [&work] { work(); });
    }
}

}  // namespace platform
