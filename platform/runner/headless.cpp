#include "platform/runner/headless.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>

#include "platform/app.h"
#include "platform/scene.h"

namespace platform {

namespace {

constexpr const char* kUsage =
    "usage: rescue-ar --headless [--frames N] [--dt SECONDS] [--scene NAME | --scene-file PATH]\n"
    "                            [--data-dir DIR]\n";

struct Flags {
  long long frames = 1;
  double dt = 1.0 / 60.0;
  std::optional<std::string> scene;
  std::optional<std::string> scene_file;
  std::optional<std::string> data_dir;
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
    else
      throw BadArguments{"unknown argument '" + args[i] + "'"};
    if (flags.scene && flags.scene->empty()) throw BadArguments{"--scene needs a scene name"};
  }
  if (flags.scene && flags.scene_file) throw BadArguments{"give --scene or --scene-file, not both"};
  return flags;
}

}  // namespace

int run_headless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Flags flags;
  try {
    flags = parse(args);
  } catch (const BadArguments& bad) {
    err << "rescue-ar: " << bad.message << "\n" << kUsage;
    return 2;
  }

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
  if (flags.data_dir) options.data_dir = *flags.data_dir;
  if (!options.data_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.data_dir, ec);
    if (ec || !std::filesystem::is_directory(options.data_dir)) {
      err << "rescue-ar: cannot use the data folder '" << options.data_dir.string() << "': "
          << (ec ? ec.message() : "not a folder") << "\n";
      return 1;
    }
  }

  App app(options);
  try {
    app.scenes().set_catalogue(Catalogue::load(app.resources() / "scenes" / "catalogue.json"));
    if (flags.scene_file)
      app.scenes().open_file(*flags.scene_file);
    else if (flags.scene)
      app.scenes().open(*flags.scene);
    else
      app.scenes().open(0);
  } catch (const std::exception& e) {
    err << "rescue-ar: " << e.what() << "\n";
    return 1;
  }

  for (long long i = 0; i < flags.frames; ++i) app.run_frame();
  const Scene& scene = app.scenes().current();
  out << "rescue-ar: ran " << flags.frames << " frames (" << app.clock().time() << " s of game time); scene '"
      << scene.name() << "' (build index " << scene.build_index() << ")\n";
  app.quit();
  return 0;
}

}  // namespace platform
