#include "platform/runner/headless.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/core/app.h"
#include "platform/ar/device.h"
#include "platform/render/offscreen.h"
#include "platform/runner/dump.h"
#include "platform/runner/flags.h"
#include "platform/runner/script.h"
#include "platform/runner/session.h"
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

// A phone's script in a run, and the log lines its expects search.
struct Played {
  std::optional<Script> script;
  std::shared_ptr<LogCapture> capture;
  std::unique_ptr<ScriptPlayer> player;
};

// One headless run of a session's phones, from a checked command line to its exit status.
class Run {
 public:
  Run(const RunFlags& flags, std::ostream& out, std::ostream& err) : flags_(flags), out_(out), err_(err) {}

  int go(const RendererFactory& make_renderer);

 private:
  void start(const RendererFactory& make_renderer);
  void load_scripts();
  void check_written_files() const;
  void use_renderer(App& app, const RendererFactory& make_renderer);
  void run_frames();
  bool playing() const;
  void take_screenshot_at();
  void write_screenshot_now();
  void finish();
  void summarise();
  void list_failed_expects();
  void quit(Troubles& troubles);
  bool needs_screenshots() const;
  // "broadcaster: " in the cast demo, nothing for the one phone of a plain run.
  std::string label(std::size_t phone) const;

  const RunFlags& flags_;
  std::ostream& out_;
  std::ostream& err_;
  std::optional<Session> session_;
  // One a phone, in the session's order; declared after the session, so that the players go
  // before the Apps they play on.
  std::vector<Played> played_;
  long long ran_ = 0;
  bool screenshot_taken_ = false;
};

// Everything that can be refused is, before the first frame.
void Run::start(const RendererFactory& make_renderer) {
  load_scripts();
  check_written_files();
  check_output_folder("--screenshot", flags_.screenshot);
  check_output_folder("--dump", flags_.dump);
  const auto phones = session_phones(flags_);
  session_.emplace(flags_, err_, [&](const SessionPhone& phone) {
    std::vector<std::shared_ptr<LogSink>> sinks;
    for (std::size_t i = 0; i < phones.size(); ++i)
      if (phones[i].name == phone.name && played_[i].capture) sinks.push_back(played_[i].capture);
    return sinks;
  });
  for (std::size_t i = 0; i < played_.size(); ++i) {
    SessionPhone& phone = session_->phones()[i];
    use_renderer(*phone.app, make_renderer);
    if (!played_[i].script) continue;
    PlayOptions play;
    play.log = played_[i].capture;
    play.recent = phone.recent;
    play.report = &err_;
    play.file_tag = phone.file_tag;
    played_[i].player = std::make_unique<ScriptPlayer>(*phone.app, *played_[i].script, play);
  }
  session_->open_start_scenes(flags_);
}

void Run::load_scripts() {
  for (const SessionPhone& phone : session_phones(flags_)) {
    Played& played = played_.emplace_back();
    if (!phone.script) continue;
    played.script = Script::load(*phone.script);
    played.capture = std::make_shared<LogCapture>();
  }
}

// Two phones whose scripts write the same file would each lose what the other wrote there.
void Run::check_written_files() const {
  const auto phones = session_phones(flags_);
  struct Writer {
    std::size_t phone;
    const Step* step;
  };
  std::map<std::filesystem::path, Writer> writers;
  for (std::size_t i = 0; i < played_.size(); ++i) {
    if (!played_[i].script) continue;
    for (const auto& [step, file] : written_files(*played_[i].script)) {
      std::error_code ec;
      const std::filesystem::path tagged = tagged_file(file, phones[i].file_tag);
      const std::filesystem::path where = std::filesystem::weakly_canonical(tagged, ec);
      const auto [it, first] = writers.emplace(ec ? tagged : where, Writer{i, step});
      if (first || it->second.phone == i) continue;
      const Writer& other = it->second;
      throw Refusal("the scripts of " + phones[other.phone].name + " (" + other.step->place + ") and " + phones[i].name +
                    " (" + step->place + ") both write '" + tagged.string() + "'; give each phone its own file");
    }
  }
}

bool Run::needs_screenshots() const {
  if (flags_.screenshot) return true;
  return std::any_of(played_.begin(), played_.end(), [](const Played& p) { return p.script && p.script->takes_screenshots(); });
}

void Run::use_renderer(App& app, const RendererFactory& make_renderer) {
  try {
    app.set_renderer(make_renderer());
  } catch (const Failure& e) {
    if (needs_screenshots()) throw Refusal(std::string("no renderer for the screenshots asked for: ") + e.what());
    app.log().warning(std::string("no renderer: ") + e.what() + "; the run goes on without drawing");
  }
}

bool Run::playing() const {
  return std::any_of(played_.begin(), played_.end(), [](const Played& p) { return p.player && !p.player->finished(); });
}

// The phones' frames are stepped together: a script that has played to its end leaves its phone
// running as long as the other's still plays.
void Run::run_frames() {
  for (Played& p : played_)
    if (p.player) p.player->play_due();
  const long long frames = flags_.frames < 0 ? 1 : flags_.frames;
  while (ran_ < frames || playing()) {
    session_->run_frame();
    ++ran_;
    take_screenshot_at();
    for (Played& p : played_)
      if (p.player) {
        p.player->frame_ran();
        p.player->play_due();
      }
  }
}

void Run::write_screenshot_now() {
  if (!session_->cast_demo()) return write_screenshot(session_->first(), *flags_.screenshot);
  std::vector<App*> apps;
  for (SessionPhone& phone : session_->phones()) apps.push_back(phone.app.get());
  write_side_by_side(apps, *flags_.screenshot);
}

void Run::take_screenshot_at() {
  if (!flags_.at || screenshot_taken_ || !Clock::reached(session_->first().clock().time(), *flags_.at)) return;
  write_screenshot_now();
  screenshot_taken_ = true;
}

void Run::finish() {
  if (flags_.screenshot && !flags_.at) write_screenshot_now();
  if (flags_.dump) write_state(session_->first(), session_->phones().front().recent->lines(), *flags_.dump);
  if (flags_.at && !screenshot_taken_)
    throw Refusal("--at " + seconds(*flags_.at) + ": the run ended at game time " +
                  seconds(session_->first().clock().time()) + " s, before it; no screenshot written");
}

std::string Run::label(std::size_t phone) const {
  const std::string& name = session_->phones()[phone].name;
  return name.empty() ? "" : name + ": ";
}

void Run::summarise() {
  out_ << "rescue-ar: ran " << frames_text(ran_) << " (" << session_->first().clock().time() << " s of game time)";
  for (std::size_t i = 0; i < played_.size(); ++i) {
    const Scene& scene = session_->phones()[i].app->scenes().current();
    out_ << "; " << label(i) << "scene '" << scene.name() << "' (build index " << scene.build_index() << ")";
    if (const auto& player = played_[i].player)
      out_ << (session_->cast_demo() ? ", " : "; ") << player->expects_played() << " expects, " << player->failures().size()
           << " failed";
  }
  out_ << "\n";
}

// Each failure was reported as it happened; the list again at the end saves scrolling back
// through the log, also when a fault stopped the script after them.
void Run::list_failed_expects() {
  for (std::size_t i = 0; i < played_.size(); ++i) {
    const auto& player = played_[i].player;
    if (!player || player->failures().empty()) continue;
    err_ << "rescue-ar: " << label(i) << player->failures().size() << " of " << player->expects_played()
         << " expects failed:\n";
    for (const auto& f : player->failures()) err_ << "  " << f << "\n";
  }
}

void Run::quit(Troubles& troubles) {
  for (Played& p : played_) {
    if (p.player && !p.player->failures().empty()) troubles.expects_failed = true;
    p.player.reset();
  }
  for (std::size_t i = 0; i < played_.size(); ++i) {
    App& app = *session_->phones()[i].app;
    app.quit();
    // The quit's commit was the last chance to save them.
    const PreferenceStore& prefs = app.prefs();
    if (prefs.has_unsaved_values()) {
      err_ << "rescue-ar: " << label(i) << "values of this run were not saved: " << prefs.saving_failure() << "\n";
      troubles.values_unsaved = true;
    }
  }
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
  quit(troubles);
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
