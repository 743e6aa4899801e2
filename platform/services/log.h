#pragma once
// The platform log: three levels, any number of sinks (a stream, a file, an in-memory capture).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Clock;

enum class LogLevel { info, warning, error };
std::string_view level_name(LogLevel level);

struct LogLine {
  LogLevel level = LogLevel::info;
  std::string text;
  std::uint64_t frame = 0;
  double time = 0.0;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogLine& line) = 0;
};

class Log {
 public:
  void info(std::string text) { write(LogLevel::info, std::move(text)); }
  void warning(std::string text) { write(LogLevel::warning, std::move(text)); }
  void error(std::string text) { write(LogLevel::error, std::move(text)); }
  void write(LogLevel level, std::string text);

  void add_sink(std::shared_ptr<LogSink> sink);
  void remove_sink(const LogSink* sink);
  // Stamps lines with the frame and game time of this clock.
  void set_clock(const Clock* clock) { clock_ = clock; }

 private:
  std::vector<std::shared_ptr<LogSink>> sinks_;
  const Clock* clock_ = nullptr;
};

// Keeps every line in memory, for tests and for the state dump.
class LogCapture : public LogSink {
 public:
  void write(const LogLine& line) override { lines_.push_back(line); }
  const std::vector<LogLine>& lines() const { return lines_; }
  std::vector<std::string> texts() const;
  // True when a line contains `text` (at `level`, when given).
  bool contains(std::string_view text) const;
  bool contains(LogLevel level, std::string_view text) const;
  int count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
};

// Writes "[  time] level: text" lines to a stream, with an optional prefix naming the app.
class StreamSink : public LogSink {
 public:
  explicit StreamSink(std::ostream& out, std::string prefix = {});
  void write(const LogLine& line) override;

 private:
  std::ostream& out_;
  std::string prefix_;
};

// Appends every line to a file.
class FileSink : public LogSink {
 public:
  // Throws FileError when the file cannot be opened for appending.
  explicit FileSink(const std::filesystem::path& file);
  void write(const LogLine& line) override;

 private:
  std::ofstream out_;
};

std::string format_line(const LogLine& line);

}  // namespace platform
