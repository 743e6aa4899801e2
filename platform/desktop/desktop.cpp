#include "platform/desktop/desktop.h"

#include <optional>
#include <ostream>

#include "platform/core/app.h"
#include "platform/ar/device.h"
#include "platform/desktop/display.h"
#include "platform/desktop/window.h"
#include "platform/desktop/window_loop.h"
#include "platform/runner/dump.h"
#include "platform/runner/flags.h"
#include "platform/core/scene.h"

namespace platform {

int run_desktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  RunFlags flags;
  try {
    flags = parse_run_flags(args);
  } catch (const BadArguments& bad) {
    err << "rescue-ar: " << bad.message << "\n" << run_usage();
    return 2;
  }
  if (print_info(flags, out)) return 0;
  auto recent = std::make_shared<RecentLog>();
  std::optional<App> app;
  std::optional<DesktopWindow> window;
  // The input files first: one that cannot be used is the fault, whether or not there is a display.
  try {
    check_output_folder("--dump", flags.dump);
    app.emplace(run_app_options(flags, err, {recent}));
    set_screen_size(*app, flags);
    app->device().room();
    open_start_scene(*app, flags);
    window.emplace(*app);
  } catch (const NoDisplay& e) {
    err << "rescue-ar: " << e.what() << "\n" << "rescue-ar: without a display, run it with --headless\n";
    return 1;
  } catch (const std::exception& e) {
    err << "rescue-ar: " << e.what() << "\n";
    return 1;
  }
  const long long ran = run_window_frames(*app, *window, flags.frames);
  int status = 0;
  if (flags.dump) {
    try {
      write_state(*app, recent->lines(), *flags.dump);
    } catch (const std::exception& e) {
      err << "rescue-ar: " << e.what() << "\n";
      status = 1;
    }
  }
  out << "rescue-ar: ran " << frames_text(ran) << " in the window; scene '" << app->scenes().current().name() << "'\n";
  app->quit();
  window.reset();
  return status;
}

}  // namespace platform
