/*
 * Drives the window frame by frame: events, then each App's frame, then the picture, then the
 * wait. Each step runs through its own GuardedPart, which catches what the step throws and
 * remembers the last message, so one failing step neither ends the loop nor fills the log.
 */
#include "platform/desktop/window_loop.h"

#include <optional>
#include <string>

#include "platform/core/app.h"

namespace platform {

namespace {

class GuardedPart {
 public:
  GuardedPart(App& app, const char* name) : app_(app), name_(name) {}

  template <class F>
  void run(F&& body) {
    try {
      body();
      // Success forgets the last failure, so the same message is reported again if it comes back
      // later.
      failing_.reset();
    } catch (const std::exception& e) {
      report(e.what());
    } catch (...) {
      report("unknown failure");
    }
  }

 private:
  void report(const std::string& what) {
    if (failing_ == what) return;
    failing_ = what;
    app_.report_failure(nullptr, name_, what);
  }

  App& app_;
  const char* name_;
  std::optional<std::string> failing_;
};

}  // namespace

long long run_window_frames(App& app, FrameWindow& window, long long frames) {
  return run_window_frames(std::vector<App*>{&app}, window, frames);
}

long long run_window_frames(const std::vector<App*>& apps, FrameWindow& window, long long frames) {
  App& app = *apps.front();
  GuardedPart events(app, "window events"), picture(app, "window picture"), pace(app, "window pace");
  std::vector<GuardedPart> frame;
  for (App* phone : apps) frame.emplace_back(*phone, "frame");
  long long ran = 0;
  while (frames < 0 || ran < frames) {
    // Stays true when pump throws, so a failure in event handling doesn't close the window.
    bool open = true;
    events.run([&] { open = window.pump(); });
    if (!open) break;
    for (std::size_t i = 0; i < apps.size(); ++i) frame[i].run([&] { apps[i]->run_frame(); });
    picture.run([&] { window.present(); });
    pace.run([&] { window.pace(); });
    ++ran;
  }
  return ran;
}

}  // namespace platform
