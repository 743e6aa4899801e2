#include "platform/runner/flags.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "platform/core/scene.h"
#include "platform/services/settings.h"

namespace platform {

const char* const kRunUsage =
    "usage: rescue-ar --headless [--frames N] [--dt SECONDS] [--scene NAME | --scene-file PATH]\n"
    "                            [--data-dir DIR] [--room FILE] [--size WxH] [--script FILE]\n"
    "                            [--screenshot FILE [--at SECONDS]] [--dump FILE]\n"
    "       rescue-ar [--frames N] [--scene NAME | --scene-file PATH] [--data-dir DIR] [--room FILE]\n"
    "                 [--size WxH] [--dump FILE] [--record FILE]      (in a window)\n";

namespace {


// Beyond this a screenshot's buffer alone would take gigabytes.
constexpr int kMaxScreenSide = 16384;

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

void check(const RunFlags& flags) {
  if (flags.scene && flags.scene_file) throw BadArguments{"give --scene or --scene-file, not both"};
  if (flags.at && !flags.screenshot) throw BadArguments{"--at goes with --screenshot"};
  for (const auto* file : {&flags.screenshot, &flags.script, &flags.dump, &flags.room, &flags.record})
    if (*file && (*file)->empty()) throw BadArguments{"a file flag needs a file name"};
  if (flags.headless && flags.record)
    throw BadArguments{"--record goes with the window (it records what is done in it; the headless runner plays scripts)"};
  if (!flags.headless) {
    const std::pair<bool, const char*> headless_only[] = {{flags.dt_given, "--dt"},
                                                          {flags.script.has_value(), "--script"},
                                                          {flags.screenshot.has_value(), "--screenshot"},
                                                          {flags.at.has_value(), "--at"}};
    for (const auto& [given, name] : headless_only)
      if (given) throw BadArguments{std::string(name) + " goes with --headless (the window runs on the wall clock)"};
  }
}

}  // namespace

RunFlags parse_run_flags(const std::vector<std::string>& args) {
  RunFlags flags;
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
    if (flag == "--headless" && !value) {
      flags.headless = true;
    } else if (flag == "--frames") {
      flags.frames = parse_count(flag, take());
    } else if (flag == "--dt") {
      flags.dt = parse_seconds(flag, take());
      flags.dt_given = true;
    } else if (flag == "--scene") {
      flags.scene = take();
    } else if (flag == "--scene-file") {
      flags.scene_file = take();
    } else if (flag == "--data-dir") {
      flags.data_dir = take();
    } else if (flag == "--size") {
      flags.size = parse_size(flag, take());
    } else if (flag == "--screenshot") {
      flags.screenshot = take();
    } else if (flag == "--at") {
      flags.at = parse_game_time(flag, take());
    } else if (flag == "--script") {
      flags.script = take();
    } else if (flag == "--dump") {
      flags.dump = take();
    } else if (flag == "--room") {
      flags.room = take();
    } else if (flag == "--record") {
      flags.record = take();
    } else {
      throw BadArguments{"unknown argument '" + args[i] + "'"};
    }
    if (flags.scene && flags.scene->empty()) throw BadArguments{"--scene needs a scene name"};
  }
  check(flags);
  return flags;
}

void check_output_folder(const std::string& flag, const std::optional<std::string>& file) {
  if (!file) return;
  const auto folder = std::filesystem::path(*file).parent_path();
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
    throw Refusal(flag + ": no folder '" + folder.string() + "' to write into");
}

AppOptions run_app_options(const RunFlags& flags, std::ostream& err, const std::vector<std::shared_ptr<LogSink>>& sinks) {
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
    if (settings->is_set("resources")) options.resources = settings->get("resources");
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


void set_screen_size(App& app, const RunFlags& flags) {
  if (!flags.size) return;
  const ScreenSize size = *flags.size;
  app.screen().set_portrait_size(std::min(size.width, size.height), std::max(size.width, size.height));
  if (size.width > size.height) app.screen().set_orientation(Orientation::landscape_left);
}

void open_start_scene(App& app, const RunFlags& flags) {
  app.scenes().set_catalogue(Catalogue::load(app.resources() / "scenes" / "catalogue.json"));
  if (flags.scene_file)
    app.scenes().open_file(*flags.scene_file);
  else if (flags.scene)
    app.scenes().open(*flags.scene);
  else
    app.scenes().open(0);
}

}  // namespace platform
