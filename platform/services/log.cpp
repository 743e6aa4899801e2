/*
 * Stamps log lines and hands them to the sinks. Log::write() builds one LogLine and passes it on
 * in the order the sinks were added; without a clock it carries frame 0 and time 0. The stream and
 * file sinks turn it into text through format_line(), while the capture keeps the lines as they
 * are and searches their text.
 */
#include "platform/services/log.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "platform/core/clock.h"
#include "platform/core/failure.h"

namespace platform {

std::string_view level_name(LogLevel level) {
  switch (level) {
    case LogLevel::info: return "info";
    case LogLevel::warning: return "warning";
    case LogLevel::error: return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string text) {
  LogLine line{level, std::move(text), clock_ ? clock_->frame() : 0, clock_ ? clock_->time() : 0.0};
  // The list must not change during this loop: a sink that adds or removes sinks of this log from
  // its write() would invalidate the iteration.
  for (const auto& sink : sinks_) sink->write(line);
}

void Log::add_sink(std::shared_ptr<LogSink> sink) { sinks_.push_back(std::move(sink)); }

void Log::remove_sink(const LogSink* sink) {
  std::erase_if(sinks_, [&](const auto& s) { return s.get() == sink; });
}

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const auto& l : lines_) out.push_back(l.text);
  return out;
}

bool LogCapture::contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(text) != std::string::npos;
  });
}

// Counts lines, not occurrences: a line holding the text twice counts once.
int LogCapture::count(std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.text.find(text) != std::string::npos;
  }));
}

// The stream is held by reference and must outlive the sink.
StreamSink::StreamSink(std::ostream& out, std::string prefix) : out_(out), prefix_(std::move(prefix)) {}

void StreamSink::write(const LogLine& line) {
  if (!prefix_.empty()) out_ << '[' << prefix_ << "] ";
  out_ << format_line(line) << '\n';
  out_.flush();
}

FileSink::FileSink(const std::filesystem::path& file) : out_(file, std::ios::app) {
  if (!out_) throw FileError(file.string() + ": cannot open the log file for writing");
}

void FileSink::write(const LogLine& line) {
  out_ << format_line(line) << '\n';
  out_.flush();
}

// Frame 42 at time 1.5, level info, gives "[   42    1.500] info: text".
std::string format_line(const LogLine& line) {
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "[%5llu %8.3f] ", static_cast<unsigned long long>(line.frame),
                line.time);
  std::string out = stamp;
  out += level_name(line.level);
  out += ": ";
  out += line.text;
  return out;
}

}  // namespace platform
