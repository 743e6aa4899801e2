/*
 * Runs the app in a desktop window, from the command line to the exit status. run_desktop parses
 * the flags, checks the output folders, builds the session with its start scenes, then the
 * recorder if one is asked for, and the window last. After the frames it finishes the recording,
 * writes the state dump and shuts down. The window points to the apps and the recorder, so both
 * must outlive it. Errors in setup end the run at once, while errors in writing the results set
 * the status and let the shutdown go on.
 */
#include "platform/desktop/desktop.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "platform/core/app.h"
#include "platform/desktop/display.h"
#include "platform/desktop/window.h"
#include "platform/desktop/window_loop.h"
#include "platform/runner/dump.h"
#include "platform/runner/flags.h"
#include "platform/runner/recorder.h"
#include "platform/runner/session.h"
#include "platform/services/url_opener.h"
#include "platform/core/scene.h"

namespace platform {

namespace {

// Words made of the listed characters pass unchanged; others are quoted for a POSIX shell. An
// empty word becomes a pair of quotes, so it still counts as an argument.
std::string shell_word(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             "0123456789_./:=+-") == std::string::npos;
  if (plain) return word;
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What was recorded, and the command that plays it back: the replay starts where the session did.
std::string recording_description(App& app, const RunFlags& flags) {
  char when[64];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S %z", &local);
  const Scene& scene = app.scenes().current();
  const Screen& screen = app.screen();
  std::string replay = "rescue-ar --headless";
  // Flags that were not given stay out of the command, so the replay falls back to the same
  // defaults.
  if (flags.scene_file) replay += " --scene-file " + shell_word(*flags.scene_file);
  if (flags.scene) replay += " --scene " + shell_word(*flags.scene);
  if (flags.size) replay += " --size " + std::to_string(flags.size->width) + "x" + std::to_string(flags.size->height);
  if (flags.room) replay += " --room " + shell_word(*flags.room);
  // flags.record must be set here; the caller checks it first.
  replay += " --script " + shell_word(*flags.record);
  return std::string("Recorded in the window on ") + when + ": scene '" + scene.name() + "' (build index " +
         std::to_string(scene.build_index()) + "), screen " + std::to_string(screen.width()) + " x " +
         std::to_string(screen.height()) + " (" + orientation_name(screen.orientation()) +
         "), each frame the runner's default step of 1/60 s. Play it back with a data folder whose preferences are as "
         "this session's were at its start: " +
         replay;
}

// A window that did not open recorded nothing: no file is left that would pass for a recording.
void drop_recording(std::unique_ptr<ScriptRecorder>& recorder) {
  if (!recorder) return;
  // The path is copied because the recorder that knows it is destroyed before the file is removed.
  const auto file = recorder->file();
  recorder.reset();
  // With an error code, remove does not throw: the error that led here is already reported, and a
  // file that cannot be removed changes nothing about the exit status.
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

}  // namespace

int run_desktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  RunFlags flags;
  try {
    flags = parse_run_flags(args);
  } catch (const BadArguments& bad) {
    err << "rescue-ar: " << bad.message << "\n" << run_usage();
    return 2;
  }
  // True means the flags asked for information and it was printed, so no session is built.
  if (print_info(flags, out)) return 0;
  std::optional<Session> session;
  // The recorder outlives the window, which records into it.
  std::unique_ptr<ScriptRecorder> recorder;
  std::optional<DesktopWindow> window;
  std::vector<App*> apps;
  // The input files first: one that cannot be used is the fault, whether or not there is a display.
  try {
    check_output_folder("--dump", flags.dump);
    check_output_folder("--record", flags.record);
    session.emplace(flags, err);
    for (SessionPhone& phone : session->phones()) {
      // Only the window is on a desktop that someone uses: headless runs record URLs instead.
      UrlOpener::of(*phone.app).set_launcher(std::make_unique<XdgOpenLauncher>());
      apps.push_back(phone.app.get());
    }
    session->open_start_scenes(flags);
    if (flags.record)
      recorder = std::make_unique<ScriptRecorder>(session->first().clock(), *flags.record,
                                                  recording_description(session->first(), flags));
    window.emplace(apps, recorder.get());
  } catch (const NoDisplay& e) {
    // Caught ahead of std::exception, so the hint about --headless comes with display errors
    // alone.
    err << "rescue-ar: " << e.what() << "\n" << "rescue-ar: without a display, run it with --headless\n";
    drop_recording(recorder);
    return 1;
  } catch (const std::exception& e) {
    err << "rescue-ar: " << e.what() << "\n";
    drop_recording(recorder);
    return 1;
  }
  const long long ran = run_window_frames(apps, *window, flags.frames);
  int status = 0;
  if (recorder) {
    try {
      recorder->finish();
    } catch (const std::exception& e) {
      err << "rescue-ar: " << e.what() << "\n";
      status = 1;
    }
  }
  if (flags.dump) {
    try {
      // The dump covers the first phone, even when several are shown.
      write_state(session->first(), session->phones().front().recent->lines(), *flags.dump);
    } catch (const std::exception& e) {
      err << "rescue-ar: " << e.what() << "\n";
      status = 1;
    }
  }
  out << "rescue-ar: ran " << frames_text(ran) << " in the window; " << session->scenes_text() << "\n";
  // The apps quit while the window and its GL context still exist. The window goes next, because
  // its destructor gives each app another renderer and needs the session's apps alive.
  for (App* app : apps) app->quit();
  window.reset();
  return status;
}

}  // namespace platform
