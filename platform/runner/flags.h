#pragma once
// The command line of the trainer's runners (docs/runner.md): the headless runner and the window
// share the flags that make sense for both. The command line is the platform's; no behaviour of
// the app reads it.
//
// Adding a flag: a row in the table of flags.cpp (its name, value, group, the one line --help
// shows and how its value is read into RunFlags), its field here, and its line in docs/runner.md.
// Each flag is given once: two phones that need two values of a kind get a flag each. The one
// exception is --audience-script, given once for each audience phone (or once for all).

#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/app.h"

namespace platform {

struct ScreenSize {
  int width = 0;
  int height = 0;
};

struct RunFlags {
  bool headless = false;
  // Phones that cast to each other on the in-process RTC service: a broadcaster and `audiences`
  // audience phones.
  bool cast_demo = false;
  int audiences = 1;
  // Set when --audiences was given (the messages say where the count came from).
  bool audiences_given = false;
  // --help or --version: printed, and nothing runs.
  enum class Info { none, help, version };
  Info info = Info::none;
  // -1: the mode's default (1 headless; the window runs until it is closed).
  long long frames = -1;
  double dt = 1.0 / 60.0;
  std::optional<std::string> scene;
  std::optional<std::string> scene_file;
  std::optional<std::string> data_dir;
  std::optional<ScreenSize> size;
  std::optional<std::string> screenshot;
  std::optional<double> at;
  std::optional<std::string> script;
  // The cast demo's scripts: the broadcaster's, and the audiences' in order (one for each
  // audience phone, or one that each of them plays).
  std::optional<std::string> broadcaster_script;
  std::vector<std::string> audience_scripts;
  std::optional<std::string> dump;
  std::optional<std::string> room;
  // The window's session, written as a runner script.
  std::optional<std::string> record;
};

// Bad arguments: exit status 2 with the usage.
struct BadArguments {
  std::string message;
};

// Refuses a run, before it starts or when it cannot go on: exit status 1.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `--headless` anywhere selects the headless runner; flags only it has are refused for the
// window. `--help` or `--version` anywhere (not as another flag's value) asks for that alone.
RunFlags parse_run_flags(const std::vector<std::string>& args);

// The short usage printed with bad arguments.
std::string run_usage();
// Every flag with its meaning, grouped as in docs/runner.md.
std::string run_help();
std::string run_version();
// Prints the help or the version when the flags ask for one; true when they did.
bool print_info(const RunFlags& flags, std::ostream& out);
// "1 frame", "2 frames": for the summaries.
std::string frames_text(long long frames);

// The App's options from the settings and the flags; the sinks given see the log from the start.
// Refusal when the data folder cannot be made or written.
// A phone of a session with several (its name not empty) keeps its data in a folder of that name
// inside the data folder, and its lines on stderr carry its name.
AppOptions run_app_options(const RunFlags& flags, std::ostream& err, const std::vector<std::shared_ptr<LogSink>>& sinks,
                           const std::string& phone = {});
// A size wider than high is the phone held in landscape; the screen keeps the portrait size.
void set_screen_size(App& app, const RunFlags& flags);
// The scene catalogue, then the start scene: the file or the name given, else build index 0 (the
// cast demo's phones: the remote-assistance home, kCastDemoScene).
void open_start_scene(App& app, const RunFlags& flags);
inline constexpr const char* kCastDemoScene = "MainScene";
// The most audience phones a cast demo runs beside its broadcaster: more would not fit a display
// side by side at a size that can still be read.
inline constexpr int kMaxAudiences = 8;
// Refuses a file flag whose folder does not exist or cannot be written.
void check_output_folder(const std::string& flag, const std::optional<std::string>& file);

}  // namespace platform
