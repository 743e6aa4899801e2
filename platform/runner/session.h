#pragma once
// The Apps of a run: one phone, or with --cast-demo a broadcaster and its audience phones (one,
// or --audiences N) that cast to each other on the process's in-process RTC service, each with
// its own data folder. The headless runner and the window both run a session; what they add to
// each phone (a script, a pane of the window) is theirs.

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/app.h"
#include "platform/runner/flags.h"

namespace platform {

class RecentLog;

struct SessionPhone {
  // Empty for the one phone of a plain run; in the cast demo "broadcaster", then "audience" for
  // its one audience, or "audience-1", "audience-2", ... for several. The name is the phone's
  // data folder inside the data folder given, and the mark of its lines on stderr.
  std::string name;
  // The script the phone plays (headless).
  std::optional<std::string> script;
  // Put before the extension of the files its script writes (screenshots, dumps), when the one
  // script given for several audiences plays on each: "-audience-2" makes "stroke.png"
  // "stroke-audience-2.png". Empty otherwise.
  std::string file_tag;
  // The lines a dump of this phone writes.
  std::shared_ptr<RecentLog> recent;
  std::unique_ptr<App> app;
};

// The phones a run's flags ask for, their Apps not made yet: the broadcaster first, then the
// audiences in the order of their scripts.
std::vector<SessionPhone> session_phones(const RunFlags& flags);

class Session {
 public:
  // The sinks a phone's log has besides stderr and its recent lines, from the start.
  using Sinks = std::function<std::vector<std::shared_ptr<LogSink>>(const SessionPhone&)>;

  // Makes each phone's App (options, data folder), sets its screen and reads its room. Refusal
  // (or a file's error) when one cannot be made; the phones made before it go again.
  Session(const RunFlags& flags, std::ostream& err, const Sinks& sinks = {});

  std::vector<SessionPhone>& phones() { return phones_; }
  const std::vector<SessionPhone>& phones() const { return phones_; }
  App& first() { return *phones_.front().app; }
  bool cast_demo() const { return phones_.size() > 1; }

  // Opens each phone's start scene.
  void open_start_scenes(const RunFlags& flags);
  // One frame of every phone, in order: the broadcaster's first, so that what it sends in a
  // frame reaches the audiences in the same frame.
  void run_frame();
  // "scene 'intro'", or each phone's: "broadcaster: scene 'MainScene', audience: scene 'MainScene'"
  // ("audience-1: ..., audience-2: ..." for several).
  std::string scenes_text() const;

 private:
  std::vector<SessionPhone> phones_;
};

// A PNG of the phones' screens side by side, from left to right, on black where one is shorter;
// FileError when it cannot be written.
void write_side_by_side(const std::vector<App*>& apps, const std::filesystem::path& file);

}  // namespace platform
