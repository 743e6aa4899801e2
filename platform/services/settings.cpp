/*
 * Collects the app's settings from three layers: built-in defaults, then settings.conf in the
 * user's config folder, then environment variables. load() applies them in that order, which is
 * what gives the environment the last word. Each entry keeps its value together with its source,
 * which describe() reports. The file counts as a whole: one bad line and none of it is applied.
 * Looking up a key outside the definitions throws.
 */
#include "platform/services/settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <random>
#include <sstream>

#include "platform/core/failure.h"
#include "platform/files/json_file.h"
#include "platform/services/log.h"
#include "platform/services/paths.h"

// POSIX provides this variable but leaves declaring it to the program.
extern char** environ;

namespace platform {

namespace {
// The in-process service knows no projects: any App ID of more than 10 characters opens its
// channels. One made up as the process starts lets a fresh install cast between its phones with
// no App ID in the code.
std::string local_rtc_app_id() {
  std::random_device random;
  std::string id;
  // Four random numbers of eight hex digits give 32 characters, well above the 10 that are needed.
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", random());
    id += part;
  }
  return id;
}
}  // namespace

// The list is built once, on the first call, so the made-up App ID stays the same for the whole
// process, however often settings are loaded.
const std::vector<SettingDefinition>& platform_settings() {
  static const std::vector<SettingDefinition> definitions = {
      {"data_dir", "", false, "where the app keeps its data; the user's data folder when empty", true},
      {"log_file", "", false, "a file that receives the log as well; none when empty", true},
      {"resources", "", false, "the folder of the app's scenes, rooms and other data; the build's when empty", true},
      {"rtc_service", "in_process", false, "the RTC service that casts go through: in_process (the phones of this process)"},
      {"rtc_app_id", local_rtc_app_id(), true, "the RTC service's App ID; configured when longer than 10 characters"},
  };
  return definitions;
}

namespace {
// Carriage return is in the set because getline() leaves it on lines that end in CRLF.
std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

// A value in quotes is the text between them: a folder with spaces can be written as shells
// and other config files have it written. Nothing inside is an escape.
std::optional<std::string> unquote(std::string value) {
  if (value.empty() || (value.front() != '"' && value.front() != '\'')) return value;
  // A lone quote is its own front and back, hence the size check: it gives nullopt, while "my
  // maps" in quotes gives my maps.
  if (value.size() < 2 || value.back() != value.front()) return std::nullopt;
  return value.substr(1, value.size() - 2);
}
}  // namespace

Settings::Settings(std::vector<SettingDefinition> definitions) {
  for (auto& d : definitions) entries_.push_back({d, d.default_value, "default"});
}

Settings::Entry& Settings::entry(std::string_view key) {
  return const_cast<Entry&>(static_cast<const Settings&>(*this).entry(key));
}

const Settings::Entry& Settings::entry(std::string_view key) const {
  for (const auto& e : entries_)
    if (e.definition.key == key) return e;
  throw Failure("there is no setting '" + std::string(key) + "'");
}

const std::string& Settings::get(std::string_view key) const { return entry(key).value; }
bool Settings::is_set(std::string_view key) const { return !entry(key).value.empty(); }
const std::string& Settings::source(std::string_view key) const { return entry(key).source; }

std::string Settings::variable_for(std::string_view key) {
  std::string name = "RESCUE_AR_";
  // "data_dir" becomes RESCUE_AR_DATA_DIR. toupper() is undefined for most negative values, which
  // a plain char can have, hence the cast.
  for (char c : key) name += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Works in two passes: the lines are checked and gathered in `found`, and the entries are written
// after the last line has passed. A missing file is normal and logs nothing.
void Settings::read_file(const std::filesystem::path& file, Log& log) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string text;
  try {
    text = platform::read_file(file);
  } catch (const FileError& e) {
    log.error(std::string(e.what()) + "; the default settings are used");
    return;
  }
  // Some editors start a UTF-8 file with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  struct Found {
    // Points into entries_, which must not grow while `found` is in use.
    Entry* entry;
    std::string value;
    int line;
  };
  std::vector<Found> found;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string content = trim(line);
    if (content.empty() || content[0] == '#') continue;
    // The first '=' splits the line, so a value may contain more of them; a '#' further along
    // belongs to the value too.
    const auto eq = content.find('=');
    const std::string key = eq == std::string::npos ? std::string{} : trim(content.substr(0, eq));
    auto bad = [&](const std::string& why) {
      log.error(file.string() + ", line " + std::to_string(number) + ": " + why +
                "; nothing of this file is used, the default settings are used instead");
    };
    if (eq == std::string::npos || key.empty()) {
      bad("expected 'key = value'");
      return;
    }
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.definition.key == key; });
    if (it == entries_.end()) {
      bad("there is no setting '" + key + "'");
      return;
    }
    // Which of two lines was meant cannot be told: neither wins.
    auto twice = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.entry == &*it; });
    if (twice != found.end()) {
      bad("'" + key + "' is set again (line " + std::to_string(twice->line) + " sets it already)");
      return;
    }
    auto value = unquote(trim(content.substr(eq + 1)));
    if (!value) {
      bad("the quote that starts the value of '" + key + "' is not closed");
      return;
    }
    // An empty path stays empty: joined to the file's folder it would name that folder instead of
    // choosing the default.
    if (it->definition.path && !value->empty()) {
      const std::filesystem::path given(*value);
      // With HOME=/home/u, "~/maps" becomes /home/u/maps; substr(2) also drops the slash, as
      // joining "/maps" would discard the home folder.
      if (*value == "~" || value->starts_with("~/")) {
        const auto home = user_home();
        if (!home) {
          bad("'~' in '" + key + "' stands for the home folder, but HOME is not set");
          return;
        }
        *value = (*value == "~" ? *home : *home / value->substr(2)).string();
      } else if (given.is_relative()) {
        // The file's folder, not wherever the app happens to be started from.
        *value = (file.parent_path() / given).string();
      }
    }
    found.push_back({&*it, std::move(*value), number});
  }
  for (auto& f : found) {
    f.entry->value = std::move(f.value);
    f.entry->source = file.string();
  }
}

// Values are taken as they are, without trimming, unquoting or path handling, and an empty one
// still replaces what the file set. The '=' in the name keeps RESCUE_AR_DATA_DIR from matching a
// longer variable that starts with it.
void Settings::read_environment(const std::vector<std::string>& environment) {
  for (auto& e : entries_) {
    const std::string name = variable_for(e.definition.key) + "=";
    for (const auto& item : environment)
      if (item.rfind(name, 0) == 0) {
        e.value = item.substr(name.size());
        e.source = variable_for(e.definition.key);
      }
  }
}

Settings Settings::load(Log& log) {
  Settings settings;
  if (const auto config = user_config_dir()) settings.read_file(*config / "settings.conf", log);
  std::vector<std::string> environment;
  for (char** v = environ; v && *v; ++v) environment.emplace_back(*v);
  settings.read_environment(environment);
  return settings;
}

std::vector<std::string> Settings::describe() const {
  std::vector<std::string> out;
  for (const auto& e : entries_) {
    // A secret shows whether it is set but not its value, so that a listing does not reveal it.
    std::string value = e.definition.secret ? (e.value.empty() ? "(not set)" : "(hidden)") : "'" + e.value + "'";
    out.push_back(e.definition.key + " = " + value + " (" + e.source + ")");
  }
  return out;
}

}  // namespace platform
