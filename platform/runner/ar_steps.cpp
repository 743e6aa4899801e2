// The AR session's script steps: a wait that lasts until a plane is found (and fails the run
// when none is found in time), and a loss of tracking for a number of frames.

#include "platform/runner/ar_steps.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "platform/ar/ar_session.h"
#include "platform/core/app.h"
#include "platform/files/json_reader.h"

namespace platform {

StepAction read_wait_for_plane(JsonReader& r, const Json& j) {
  r.object(j, {"timeout", "surface"});
  WaitForPlaneStep w;
  r.required(j, "timeout", w.timeout);
  // The upper test alone would let 0 and negative times through; 3600 itself is accepted.
  if (w.timeout <= 0.0 || w.timeout > 3600.0) {
    PathScope at(r, "timeout");
    r.fail("a time-out is above 0 and at most 3600 seconds");
  }
  // A surface that is left out stays empty, which settle_plane_wait takes as any plane, so an
  // empty name written in the script is refused.
  if (r.optional(j, "surface", w.surface) && w.surface.empty()) {
    PathScope at(r, "surface");
    r.fail("a surface is \"floor\" or the name of one of the room's boxes");
  }
  return w;
}

StepAction read_lose_tracking(JsonReader& r, const Json& j) {
  r.object(j, {"frames"});
  LoseTrackingStep l;
  r.required(j, "frames", l.frames);
  if (l.frames < 1 || l.frames > 1000000) {
    PathScope at(r, "frames");
    r.fail("a number of frames from 1 to 1000000");
  }
  return l;
}

long long ScriptPlayer::run(const Step&, const LoseTrackingStep& l) {
  app_.ar().force_tracking_lost(l.frames);
  return 0;
}

// Counts as an expect and is tried at once, so a plane that is already there ends the wait within
// this call. The wait keeps a pointer to the step, which must therefore outlive it.
long long ScriptPlayer::run(const Step& s, const WaitForPlaneStep& w) {
  ++expects_played_;
  plane_wait_ = std::make_pair(&s, app_.clock().unscaled_time() + w.timeout);
  settle_plane_wait();
  return 0;
}

// Ends a pending wait in one of two ways: a matching plane clears it silently, the app's quit or
// the deadline clears it and records a failure. Otherwise the wait stays for the next call.
void ScriptPlayer::settle_plane_wait() {
  if (!plane_wait_) return;
  // A copy, because plane_wait_ is reset below while the step is still needed for the message.
  const auto [step, until] = *plane_wait_;
  const auto& w = std::get<WaitForPlaneStep>(step->what);
  const auto& planes = app_.ar().planes();
  // Planes are looked at before the quit and the deadline, so one found just as the time runs out
  // still counts.
  if (std::any_of(planes.begin(), planes.end(),
                  [&](const ArPlane& p) { return w.surface.empty() || p.surface == w.surface; })) {
    plane_wait_.reset();
    return;
  }
  const bool quit = app_.has_quit();
  if (!quit && !Clock::reached(app_.clock().unscaled_time(), until)) return;
  plane_wait_.reset();
  char seconds[32];
  // Prints the time without needless zeros: 10.0 becomes 10 and 2.5 stays 2.5.
  std::snprintf(seconds, sizeof seconds, "%g", w.timeout);
  const std::string what = w.surface.empty() ? "no plane was found" : "no plane was found on '" + w.surface + "'";
  std::string message = script_.source() + ": step " + std::to_string(step->index) + " (" + step->action +
                        ") failed at frame " + std::to_string(app_.clock().frame()) + ": " + what +
                        (quit ? " before the app quit" : " within " + std::string(seconds) + " s");
  // The report is written before the message is moved into failures_, which leaves the string
  // unusable.
  if (options_.report) *options_.report << "rescue-ar: " << message << "\n" << std::flush;
  failures_.push_back(std::move(message));
}

}  // namespace platform
