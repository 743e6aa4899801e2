#include "platform/runner/headless.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/app.h"
#include "platform/render/offscreen.h"
#include "platform/runner/dump.h"
#include "platform/runner/script.h"
#include "platform/scene.h"

namespace platform {

namespace {

constexpr const char* kUsage =
    "usage: rescue-ar --headless [--frames N] [--dt SECONDS] [--scene NAME | --scene-file PATH]\n"
    "                            [--data-dir DIR] [--room FILE] [--size WxH] [--script FILE]\n"
    "                            [--screenshot FILE [--at SECONDS]] [--dump FILE]\n";

// Beyond this a screenshot's buffer alone would take gigabytes.
constexpr int kMaxScreenSide = 16384;

struct ScreenSize {
  int width = 0;
  int height = 0;
};

struct Flags {
  long long frames = 1;
  double dt = 1.0 / 60.0;
  std::optional<std::string> scene;
  std::optional<std::string> scene_file;
  std::optional<std::string> data_dir;
  std::optional<ScreenSize> size;
  std::optional<std::string> screenshot;
  std::optional<double> at;
  std::optional<std::string> script;
  std::optional<std::string> dump;
  std::optional<std::string> room;
};

struct BadArguments {
  std::string message;
};

long long parse_count(const std::string& flag, const std::string& text) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 0)
    throw BadArguments{flag + " takes a whole number of frames (0 or more), not '" + text + "'"};
  return v;
}

double parse_seconds(const std::string& flag, const std::string& text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v <= 0.0 || v > 10.0)
    throw BadArguments{flag + " takes a frame step in seconds (more than 0, at most 10), not '" + text + "'"};
  return v;
}

double parse_game_time(const std::string& flag, const std::string& text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0.0)
    throw BadArguments{flag + " takes a game time in seconds (0 or more), not '" + text + "'"};
  return v;
}

ScreenSize parse_size(const std::string& flag, const std::string& text) {
  const BadArguments bad{flag + " takes a screen size in pixels, WIDTHxHEIGHT (1 to " + std::to_string(kMaxScreenSide) +
                         " each), not '" + text + "'"};
  const auto x = text.find('x');
  if (x == std::string::npos) throw bad;
  auto side = [&](std::size_t from, std::size_t to) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data() + from, text.data() + to, v);
    if (ec != std::errc() || end != text.data() + to || v < 1 || v > kMaxScreenSide) throw bad;
    return v;
  };
  return {side(0, x), side(x + 1, text.size())};
}

void check(const Flags& flags) {
  if (flags.scene && flags.scene_file) throw BadArguments{"give --scene or --scene-file, not both"};
  if (flags.at && !flags.screenshot) throw BadArguments{"--at goes with --screenshot"};
  for (const auto* file : {&flags.screenshot, &flags.script, &flags.dump, &flags.room})
    if (*file && (*file)->empty()) throw BadArguments{"a file flag needs a file name"};
}

Flags parse(const std::vector<std::string>& args) {
  Flags flags;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> value;
    if (const auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    auto take = [&]() -> std::string {
      if (value) return *value;
      if (i + 1 >= args.size()) throw BadArguments{flag + " needs a value"};
      return args[++i];
    };
    if (flag == "--frames")
      flags.frames = parse_count(flag, take());
    else if (flag == "--dt")
      flags.dt = parse_seconds(flag, take());
    else if (flag == "--scene")
      flags.scene = take();
    else if (flag == "--scene-file")
      flags.scene_file = take();
    else if (flag == "--data-dir")
      flags.data_dir = take();
    else if (flag == "--size")
      flags.size = parse_size(flag, take());
    else if (flag == "--screenshot")
      flags.screenshot = take();
    else if (flag == "--at")
      flags.at = parse_game_time(flag, take());
    else if (flag == "--script")
      flags.script = take();
    else if (flag == "--dump")
      flags.dump = take();
    else if (flag == "--room")
      flags.room = take();
    else
      throw BadArguments{"unknown argument '" + args[i] + "'"};
    if (flags.scene && flags.scene->empty()) throw BadArguments{"--scene needs a scene name"};
  }
  check(flags);
  return flags;
}

// Refuses a run, before it starts or when it cannot go on, with status 1.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string seconds(double s) {
  std::ostringstream text;
  text << s;
  return text.str();
}

void check_output_folder(const std::string& flag, const std::optional<std::string>& file) {
  if (!file) return;
  const auto folder = std::filesystem::path(*file).parent_path();
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
    throw Refusal(flag + ": no folder '" + folder.string() + "' to write into");
}

// The App's options from the settings and the flags; the sinks given see the log from the start.
AppOptions app_options(const Flags& flags, std::ostream& err, const std::vector<std::shared_ptr<LogSink>>& sinks) {
  AppOptions options;
  options.fixed_step = flags.dt;
  auto to_stderr = std::make_shared<StreamSink>(err);
  options.log_sinks.push_back(to_stderr);
  {
    Log settings_log;
    settings_log.add_sink(to_stderr);
    auto settings = std::make_shared<Settings>(Settings::load(settings_log));
    if (settings->is_set("log_file")) {
      try {
        options.log_sinks.push_back(std::make_shared<FileSink>(settings->get("log_file")));
      } catch (const FileError& e) {
        err << "rescue-ar: " << e.what() << "; the log goes to stderr only\n";
      }
    }
    if (settings->is_set("data_dir")) options.data_dir = settings->get("data_dir");
    options.settings = std::move(settings);
  }
  options.log_sinks.insert(options.log_sinks.end(), sinks.begin(), sinks.end());
  if (flags.data_dir) options.data_dir = *flags.data_dir;
  if (flags.room) options.room = *flags.room;
  if (!options.data_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.data_dir, ec);
    if (ec || !std::filesystem::is_directory(options.data_dir))
      throw Refusal("cannot use the data folder '" + options.data_dir.string() +
                    "': " + (ec ? ec.message() : "not a folder"));
  }
  return options;
}

// One headless run, from a checked command line to its exit status.
class Run {
 public:
  Run(const Flags& flags, std::ostream& out, std::ostream& err) : flags_(flags), out_(out), err_(err) {}

  int go(const RendererFactory& make_renderer);

 private:
  App& app() { return *app_; }
  void start(const RendererFactory& make_renderer);
  void load_script();
  void set_screen();
  void use_renderer(const RendererFactory& make_renderer);
  void open_scene();
  void run_frames();
  void take_screenshot_at();
  void finish();
  void summarise();
  int expect_status();
  bool needs_screenshots() const { return flags_.screenshot || (script_ && script_->takes_screenshots()); }

  const Flags& flags_;
  std::ostream& out_;
  std::ostream& err_;
  std::optional<Script> script_;
  std::shared_ptr<RecentLog> recent_ = std::make_shared<RecentLog>();
  std::shared_ptr<LogCapture> capture_;
  // The player goes before the App it plays on.
  std::optional<App> app_;
  std::unique_ptr<ScriptPlayer> player_;
  long long ran_ = 0;
  bool screenshot_taken_ = false;
};

// Everything that can be refused is, before the first frame.
void Run::start(const RendererFactory& make_renderer) {
  load_script();
  check_output_folder("--screenshot", flags_.screenshot);
  check_output_folder("--dump", flags_.dump);
  std::vector<std::shared_ptr<LogSink>> sinks{recent_};
  if (capture_) sinks.push_back(capture_);
  app_.emplace(app_options(flags_, err_, sinks));
  set_screen();
  use_renderer(make_renderer);
  app().device().room();
  if (script_) {
    PlayOptions play;
    play.log = capture_;
    play.recent = recent_;
    play.report = &err_;
    player_ = std::make_unique<ScriptPlayer>(app(), *script_, play);
  }
  open_scene();
}

void Run::load_script() {
  if (!flags_.script) return;
  script_ = Script::load(*flags_.script);
  capture_ = std::make_shared<LogCapture>();
}

void Run::set_screen() {
  const auto size = flags_.size;
  if (!size) return;
  // A size wider than high is the phone held in landscape; the screen keeps the portrait size.
  app().screen().set_portrait_size(std::min(size->width, size->height), std::max(size->width, size->height));
  if (size->width > size->height) app().screen().set_orientation(Orientation::landscape_left);
}

void Run::use_renderer(const RendererFactory& make_renderer) {
  try {
    app().set_renderer(make_renderer());
  } catch (const Failure& e) {
    if (needs_screenshots()) throw Refusal(std::string("no renderer for the screenshots asked for: ") + e.what());
    app().log().warning(std::string("no renderer: ") + e.what() + "; the run goes on without drawing");
  }
}

void Run::open_scene() {
  app().scenes().set_catalogue(Catalogue::load(app().resources() / "scenes" / "catalogue.json"));
  if (flags_.scene_file)
    app().scenes().open_file(*flags_.scene_file);
  else if (flags_.scene)
    app().scenes().open(*flags_.scene);
  else
    app().scenes().open(0);
}

void Run::run_frames() {
  if (player_) player_->play_due();
  while (ran_ < flags_.frames || (player_ && !player_->finished())) {
    app().run_frame();
    ++ran_;
    take_screenshot_at();
    if (player_) {
      player_->frame_ran();
      player_->play_due();
    }
  }
}

void Run::take_screenshot_at() {
  // The game time of a frame is a sum of steps; a frame meant to land on --at may fall a
  // rounding short of it.
  if (!flags_.at || screenshot_taken_ || app().clock().time() + 1e-9 < *flags_.at) return;
  write_screenshot(app(), *flags_.screenshot);
  screenshot_taken_ = true;
}

void Run::finish() {
  if (flags_.screenshot && !flags_.at) write_screenshot(app(), *flags_.screenshot);
  if (flags_.dump) write_state(app(), recent_->lines(), *flags_.dump);
  if (flags_.at && !screenshot_taken_)
    throw Refusal("--at " + seconds(*flags_.at) + ": the run ended at game time " + seconds(app().clock().time()) +
                  " s, before it; no screenshot written");
}

void Run::summarise() {
  const Scene& scene = app().scenes().current();
  out_ << "rescue-ar: ran " << ran_ << " frames (" << app().clock().time() << " s of game time); scene '"
       << scene.name() << "' (build index " << scene.build_index() << ")";
  if (player_) out_ << "; " << player_->expects_played() << " expects, " << player_->failures().size() << " failed";
  out_ << "\n";
}

// Each failure was reported as it happened; the list again at the end saves scrolling back
// through the log.
int Run::expect_status() {
  if (!player_ || player_->failures().empty()) return 0;
  err_ << "rescue-ar: " << player_->failures().size() << " of " << player_->expects_played() << " expects failed:\n";
  for (const auto& f : player_->failures()) err_ << "  " << f << "\n";
  return 3;
}

int Run::go(const RendererFactory& make_renderer) {
  try {
    start(make_renderer);
  } catch (const std::exception& e) {
    err_ << "rescue-ar: " << e.what() << "\n";
    return 1;
  }
  int status = 0;
  try {
    run_frames();
  } catch (const std::exception& e) {
    err_ << "rescue-ar: " << e.what() << "; the run stops\n";
    status = 1;
  }
  // The outputs show the state the run ended in, also when a step stopped it.
  try {
    finish();
  } catch (const std::exception& e) {
    err_ << "rescue-ar: " << e.what() << "\n";
    status = 1;
  }
  summarise();
  if (status == 0) status = expect_status();
  player_.reset();
  app().quit();
  return status;
}

}  // namespace

int run_headless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return run_headless(args, out, err, make_offscreen_renderer);
}

int run_headless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const RendererFactory& make_renderer) {
  Flags flags;
  try {
    flags = parse(args);
  } catch (const BadArguments& bad) {
    err << "rescue-ar: " << bad.message << "\n" << kUsage;
    return 2;
  }
  return Run(flags, out, err).go(make_renderer);
}

}  // namespace platform
