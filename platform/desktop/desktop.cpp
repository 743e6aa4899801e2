#include "platform/desktop/desktop.h"

#include <optional>
#include <ostream>

#include "platform/core/app.h"
#include "platform/ar/device.h"
#include "platform/desktop/window.h"
#include "platform/runner/dump.h"
#include "platform/runner/flags.h"
#include "platform/core/scene.h"

namespace platform {

int run_desktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  RunFlags flags;
  try {
    flags = parse_run_flags(args);
  } catch (const BadArguments& bad) {
    err << "rescue-ar: " << bad.message << "\n" << kRunUsage;
    return 2;
  }
  auto recent = std::make_shared<RecentLog>();
  std::optional<App> app;
  std::optional<DesktopWindow> window;
  try {
    check_output_folder("--dump", flags.dump);
    app.emplace(run_app_options(flags, err, {recent}));
    set_screen_size(*app, flags);
    app->device().room();
    window.emplace(*app);
    open_start_scene(*app, flags);
  } catch (const std::exception& e) {
    err << "rescue-ar: " << e.what() << "\n";
    if (!window && app) err << "rescue-ar: without a display, run it with --headless\n";
    return 1;
  }
  long long ran = 0;
  while ((flags.frames < 0 || ran < flags.frames) && window->pump()) {
    app->run_frame();
    window->present();
    ++ran;
  }
  int status = 0;
  if (flags.dump) {
    try {
      write_state(*app, recent->lines(), *flags.dump);
    } catch (const std::exception& e) {
      err << "rescue-ar: " << e.what() << "\n";
      status = 1;
    }
  }
  out << "rescue-ar: ran " << ran << " frames in the window; scene '" << app->scenes().current().name() << "'\n";
  app->quit();
  window.reset();
  return status;
}

}  // namespace platform
