#pragma once
// Settings for what a build or an install configures (the data folder, a log file, later the
// RTC service). They come from defaults, then the config file in the user's config folder, then
// environment variables (RESCUE_AR_ and the key in capitals, dots as underscores). Secrets are
// marked and never appear in the log or in descriptions. Only the platform reads them; no
// behaviour of the app does.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log;

struct SettingDefinition {
  std::string key;
  std::string default_value;
  bool secret = false;
  std::string meaning;
  // A file or a folder: given relative in the config file, it is read from the file's folder.
  bool path = false;
  // What is wrong with a value ("not a WebSocket address: ..."), or nothing when it is good. A
  // value it refuses is reported like the other faults of a file and is not used.
  std::function<std::optional<std::string>(const std::string&)> check;
};

// The checks of the RTC settings' values: a WebSocket address (ws:// or wss://, a host, a port
// 1 to 65535 when given, a path); a STUN server (stun://host with an optional port); a list of
// local IP addresses (IPv4 or IPv6, separated by commas). Empty values pass: they mean none.
std::optional<std::string> websocket_address_problem(const std::string& value);
std::optional<std::string> stun_server_problem(const std::string& value);
std::optional<std::string> ip_address_list_problem(const std::string& value);

// The platform's own settings.
const std::vector<SettingDefinition>& platform_settings();

class Settings {
 public:
  explicit Settings(std::vector<SettingDefinition> definitions = platform_settings());

  // Reads `file` (missing is fine; docs/settings.md has its rules). A malformed file (a line
  // that is not `key = value`, an unknown key, a key set twice, a quote not closed) is reported
  // with the file and the line, and nothing of it is used.
  void read_file(const std::filesystem::path& file, Log& log);
  // Reads RESCUE_AR_* variables from `environment` (NAME=value strings, as in environ). A value
  // its setting's check refuses is reported on `log` with the variable and not used (the value
  // before it stays); without a log it throws Failure instead.
  void read_environment(const std::vector<std::string>& environment, Log& log);
  void read_environment(const std::vector<std::string>& environment);
  // The config file in the user's config folder (none without HOME and XDG_CONFIG_HOME), then
  // the process environment.
  static Settings load(Log& log);

  const std::string& get(std::string_view key) const;
  bool is_set(std::string_view key) const;
  // Where a value came from: "default", a file name, or an environment variable.
  const std::string& source(std::string_view key) const;
  // "key = value (source)" lines; secrets show as "(hidden)".
  std::vector<std::string> describe() const;

  static std::string variable_for(std::string_view key);

  struct Entry {
    SettingDefinition definition;
    std::string value;
    std::string source;
  };

 private:
  Entry& entry(std::string_view key);
  const Entry& entry(std::string_view key) const;

  std::vector<Entry> entries_;
};

}  // namespace platform
