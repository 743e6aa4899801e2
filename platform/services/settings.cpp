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

const std::vector<SettingDefinition>& platform_settings() {
  static const std::vector<SettingDefinition> definitions = {
      {"data_dir", "", false, "where the app keeps its data; the user's data folder when empty", true},
      {"log_file", "", false, "a file that receives the log as well; none when empty", true},
      {"resources", "", false, "the folder of the app's scenes, rooms and other data; the build's when empty", true},
      {"rtc_service", "in_process", false, "the RTC service that casts go through: in_process (the phones of this process)"},
      {"rtc_app_id", local_rtc_app_id(), true, "the RTC service's App ID; configured when longer than 10 characters"},
      {"rtc_server", "ws://127.0.0.1:8188", false, "the WebRTC backend's server: the WebSocket address of its Janus",
       false, websocket_address_problem},
      {"rtc_room_pin", "", true, "the PIN of the WebRTC backend's rooms; none when empty"},
      {"rtc_ice_addresses", "", false, "the local IP addresses the WebRTC backend's ICE uses, separated by commas; all when empty",
       false, ip_address_list_problem},
      {"rtc_stun_server", "", false, "the STUN server of the WebRTC backend's ICE (stun://host:port); none when empty",
       false, stun_server_problem},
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

bool is_ipv4(std::string_view s) {
  int parts = 0;
  std::size_t at = 0;
  while (true) {
    std::size_t end = s.find('.', at);
    const std::string_view part = s.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos) return false;
    if (part.size() > 1 && part[0] == '0') return false;
    if (std::stoi(std::string(part)) > 255) return false;
    ++parts;
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return parts == 4;
}

bool is_ipv6(std::string_view s) {
  if (s.size() < 2 || s.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos) return false;
  const auto dots = s.find('.');
  std::string_view hex = s;
  int groups_needed = 8;
  if (dots != std::string_view::npos) {
    // An IPv4 address in its last 32 bits.
    const auto last_colon = s.rfind(':');
    if (last_colon == std::string_view::npos || !is_ipv4(s.substr(last_colon + 1))) return false;
    // Up to the colon before it, or through it when that colon ends a "::".
    hex = s.substr(0, last_colon + 1).ends_with("::") ? s.substr(0, last_colon + 1) : s.substr(0, last_colon);
    groups_needed = 6;
  }
  const auto gap = hex.find("::");
  if (gap != std::string_view::npos && hex.find("::", gap + 1) != std::string_view::npos) return false;
  int groups = 0;
  auto count = [&](std::string_view part) {
    if (part.empty()) return true;
    std::size_t at = 0;
    while (true) {
      const std::size_t end = part.find(':', at);
      const std::string_view g = part.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
      if (g.empty() || g.size() > 4) return false;
      ++groups;
      if (end == std::string_view::npos) return true;
      at = end + 1;
    }
  };
  if (gap == std::string_view::npos) return count(hex) && groups == groups_needed;
  return count(hex.substr(0, gap)) && count(hex.substr(gap + 2)) && groups < groups_needed;
}

bool is_host_name(std::string_view s) {
  if (s.empty() || s.size() > 253) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  return s.front() != '-' && s.front() != '.' && s.find("..") == std::string_view::npos;
}

// "host[:port]", the host a name, an IPv4 address or an IPv6 address in brackets.
std::optional<std::string> host_port_problem(std::string_view authority) {
  std::string_view host = authority;
  std::optional<std::string_view> port;
  if (authority.starts_with("[")) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return "an IPv6 address in [ ] is not closed";
    host = authority.substr(1, close - 1);
    if (!is_ipv6(host)) return "'" + std::string(host) + "' is not an IPv6 address";
    const auto after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return "expected ':' and a port after the IPv6 address";
      port = after.substr(1);
    }
  } else {
    const auto colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
    }
    if (host.empty()) return std::string("there is no host");
    if (!is_ipv4(host) && !is_host_name(host)) return "'" + std::string(host) + "' is no host name or IPv4 address";
  }
  if (port) {
    if (port->empty() || port->size() > 5 || port->find_first_not_of("0123456789") != std::string_view::npos ||
        std::stoi(std::string(*port)) < 1 || std::stoi(std::string(*port)) > 65535)
      return "the port '" + std::string(*port) + "' is not a number from 1 to 65535";
  }
  return std::nullopt;
}
}  // namespace

std::optional<std::string> websocket_address_problem(const std::string& value) {
  if (value.empty()) return std::nullopt;
  std::string_view rest = value;
  if (rest.starts_with("ws://"))
    rest.remove_prefix(5);
  else if (rest.starts_with("wss://"))
    rest.remove_prefix(6);
  else
    return "'" + value + "' is not a WebSocket address (ws://host:port or wss://host:port)";
  const auto slash = rest.find('/');
  const auto authority = rest.substr(0, slash);
  if (const auto problem = host_port_problem(authority)) return "'" + value + "' is not a WebSocket address: " + *problem;
  if (value.find_first_of(" \t\r\n") != std::string::npos) return "'" + value + "' is not a WebSocket address: it has a space";
  return std::nullopt;
}

std::optional<std::string> stun_server_problem(const std::string& value) {
  if (value.empty()) return std::nullopt;
  if (!value.starts_with("stun://")) return "'" + value + "' is not a STUN server (stun://host:port)";
  if (const auto problem = host_port_problem(std::string_view(value).substr(7)))
    return "'" + value + "' is not a STUN server: " + *problem;
  return std::nullopt;
}

std::optional<std::string> ip_address_list_problem(const std::string& value) {
  if (value.empty()) return std::nullopt;
  std::size_t at = 0;
  while (true) {
    const std::size_t end = value.find(',', at);
    const std::string address = trim(std::string_view(value).substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (!is_ipv4(address) && !is_ipv6(address)) return "'" + address + "' is not an IP address (the list: '" + value + "')";
    if (end == std::string::npos) return std::nullopt;
    at = end + 1;
  }
}

namespace {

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
    if (it->definition.path && !value->empty()) {
      const std::filesystem::path given(*value);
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
    if (it->definition.check)
      if (const auto problem = it->definition.check(*value)) {
        // A secret's value is not repeated on the log.
        bad("'" + key + "': " + (it->definition.secret ? std::string("the value is refused") : *problem));
        return;
      }
    found.push_back({&*it, std::move(*value), number});
  }
  for (auto& f : found) {
    f.entry->value = std::move(f.value);
    f.entry->source = file.string();
  }
}

namespace {
void read_variables(std::vector<Settings::Entry>& entries, const std::vector<std::string>& environment, Log* log) {
  for (auto& e : entries) {
    const std::string variable = Settings::variable_for(e.definition.key);
    const std::string name = variable + "=";
    for (const auto& item : environment)
      if (item.rfind(name, 0) == 0) {
        std::string value = item.substr(name.size());
        if (e.definition.check)
          if (const auto problem = e.definition.check(value)) {
            const std::string text = variable + ": " + (e.definition.secret ? std::string("the value is refused") : *problem) +
                                     "; it is not used";
            if (!log) throw Failure(text);
            log->error(text + ", '" + e.definition.key + "' stays as it was (" + e.source + ")");
            continue;
          }
        e.value = std::move(value);
        e.source = variable;
      }
  }
}
}  // namespace

void Settings::read_environment(const std::vector<std::string>& environment, Log& log) {
  read_variables(entries_, environment, &log);
}

void Settings::read_environment(const std::vector<std::string>& environment) {
  read_variables(entries_, environment, nullptr);
}

Settings Settings::load(Log& log) {
  Settings settings;
  if (const auto config = user_config_dir()) settings.read_file(*config / "settings.conf", log);
  std::vector<std::string> environment;
  for (char** v = environ; v && *v; ++v) environment.emplace_back(*v);
  settings.read_environment(environment, log);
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
