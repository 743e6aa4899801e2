#pragma once
// State dumps and screenshots of a running App, for the headless runner and its scripts
// (docs/scripts.md has the dump's format).

#include <cstddef>
#include <deque>
#include <filesystem>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/log.h"

namespace platform {

class App;
// Ordered, so that a dump reads in the order it is written.
using Doc = nlohmann::ordered_json;

// Keeps the last lines of the log.
class RecentLog : public LogSink {
 public:
  explicit RecentLog(std::size_t keep = 50) : keep_(keep) {}
  void write(const LogLine& line) override;
  std::vector<LogLine> lines() const { return {lines_.begin(), lines_.end()}; }

 private:
  std::size_t keep_;
  std::deque<LogLine> lines_;
};

// The scene, the clock, the screen, the device, the AR session (tracking, planes, anchors), every
// node with its widget values, the preference store and the given log lines.
Doc state_json(App& app, const std::vector<LogLine>& log);
// Writes state_json as a file; FileError when it cannot.
void write_state(App& app, const std::vector<LogLine>& log, const std::filesystem::path& file);
// Writes what the screen shows now as a PNG; FileError when it cannot.
void write_screenshot(App& app, const std::filesystem::path& file);

}  // namespace platform
