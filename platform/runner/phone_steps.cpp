// The phone's script steps: what the user answers when the app asks for the microphone or the
// camera, and the app going to the background (its pause hooks) and coming back.

#include "platform/runner/phone_steps.h"

#include "platform/core/app.h"
#include "platform/files/json_reader.h"
#include "platform/services/permissions.h"

namespace platform {

StepAction read_permissions(JsonReader& r, const Json& j) {
  r.object(j, {"microphone", "camera"});
  if (j.empty()) r.fail("give at least one of microphone, camera");
  PermissionsStep p;
  bool granted = false;
  if (r.optional(j, "microphone", granted)) p.microphone = granted;
  if (r.optional(j, "camera", granted)) p.camera = granted;
  return p;
}

StepAction read_pause(JsonReader& r, const Json& j) {
  PauseStep p;
  Codec<bool>::read(j, p.paused, r);
  return p;
}

long long ScriptPlayer::run(const Step&, const PermissionsStep& p) {
  auto& permissions = Permissions::of(app_);
  if (p.microphone) permissions.set_granted(Permission::microphone, *p.microphone);
  if (p.camera) permissions.set_granted(Permission::camera, *p.camera);
  return 0;
}

long long ScriptPlayer::run(const Step&, const PauseStep& p) {
  app_.set_paused(p.paused);
  return 0;
}

}  // namespace platform
