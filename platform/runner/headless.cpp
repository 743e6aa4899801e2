#include "platform/runner/headless.h"

#include <iostream>
#include <optional>
#include <sstream>

#include "platform/core/app.h"
#include "platform/ar/device.h"
#include "platform/render/offscreen.h"
#include "platform/runner/dump.h"
#include "platform/runner/flags.h"
#include "platform/runner/script.h"
#include "platform/core/scene.h"

namespace platform {

namespace {

std::string seconds(double s) {
  std::ostringstream text;
  text << s;
  return text.str();
}

// What a run ran into; its exit status is the gravest of them (docs/runner.md).
struct Troubles {
  // An input or output that could not be used, or a script step that could not play.
  bool stopped = false;
  bool expects_failed = false;
  // Values of the run that the store could not save, even with the quit's last commit.
  bool values_unsaved = false;
};

// A run that could not go on says so first; lost values outweigh a failed expect.
int exit_status(const Troubles& t) {
  if (t.stopped) return 1;
  if (t.values_unsaved) return 4;
  if (t.expects_failed) return 3;
  return 0;
}

// One headless run, from a checked command line to its exit status.
class Run {
 public:
  Run(const RunFlags& flags, std::ostream& out, std::ostream& err) : flags_(flags), out_(out), err_(err) {}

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
  void list_failed_expects();
  bool needs_screenshots() const { return flags_.screenshot || (script_ && script_->takes_screenshots()); }

  const RunFlags& flags_;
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
  app_.emplace(run_app_options(flags_, err_, sinks));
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

void Run::set_screen() { set_screen_size(app(), flags_); }

void Run::use_renderer(const RendererFactory& make_renderer) {
  try {
    app().set_renderer(make_renderer());
  } catch (const Failure& e) {
    if (needs_screenshots()) throw Refusal(std::string("no renderer for the screenshots asked for: ") + e.what());
    app().log().warning(std::string("no renderer: ") + e.what() + "; the run goes on without drawing");
  }
}

void Run::open_scene() { open_start_scene(app(), flags_); }

void Run::run_frames() {
  if (player_) player_->play_due();
  const long long frames = flags_.frames < 0 ? 1 : flags_.frames;
  while (ran_ < frames || (player_ && !player_->finished())) {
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
  if (!flags_.at || screenshot_taken_ || !Clock::reached(app().clock().time(), *flags_.at)) return;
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
  out_ << "rescue-ar: ran " << frames_text(ran_) << " (" << app().clock().time() << " s of game time); scene '"
       << scene.name() << "' (build index " << scene.build_index() << ")";
  if (player_) out_ << "; " << player_->expects_played() << " expects, " << player_->failures().size() << " failed";
  out_ << "\n";
}

// Each failure was reported as it happened; the list again at the end saves scrolling back
// through the log, also when a fault stopped the script after them.
void Run::list_failed_expects() {
  if (!player_ || player_->failures().empty()) return;
  err_ << "rescue-ar: " << player_->failures().size() << " of " << player_->expects_played() << " expects failed:\n";
  for (const auto& f : player_->failures()) err_ << "  " << f << "\n";
}

int Run::go(const RendererFactory& make_renderer) {
  try {
    start(make_renderer);
  } catch (const std::exception& e) {
    err_ << "rescue-ar: " << e.what() << "\n";
    return 1;
  }
  Troubles troubles;
  try {
    run_frames();
  } catch (const std::exception& e) {
    err_ << "rescue-ar: " << e.what() << "; the run stops\n";
    troubles.stopped = true;
  }
  // The outputs show the state the run ended in, also when a step stopped it.
  try {
    finish();
  } catch (const std::exception& e) {
    err_ << "rescue-ar: " << e.what() << "\n";
    troubles.stopped = true;
  }
  summarise();
  list_failed_expects();
  troubles.expects_failed = player_ && !player_->failures().empty();
  player_.reset();
  app().quit();
  // The quit's commit was the last chance to save them.
  const PreferenceStore& prefs = app().prefs();
  if (prefs.has_unsaved_values()) {
    err_ << "rescue-ar: values of this run were not saved: " << prefs.saving_failure() << "\n";
    troubles.values_unsaved = true;
  }
  return exit_status(troubles);
}

}  // namespace

int run_headless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return run_headless(args, out, err, make_offscreen_renderer);
}

int run_headless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const RendererFactory& make_renderer) {
  RunFlags flags;
  try {
    std::vector<std::string> headless_args{"--headless"};
    headless_args.insert(headless_args.end(), args.begin(), args.end());
    flags = parse_run_flags(headless_args);
  } catch (const BadArguments& bad) {
    err << "rescue-ar: " << bad.message << "\n" << run_usage();
    return 2;
  }
  if (print_info(flags, out)) return 0;
  return Run(flags, out, err).go(make_renderer);
}

}  // namespace platform
