#include "platform/services/paths.h"

#include <cstdlib>

namespace platform {

namespace {
std::filesystem::path xdg(const char* variable, const char* fallback_under_home) {
  if (const char* v = std::getenv(variable); v && *v && std::filesystem::path(v).is_absolute())
    return std::filesystem::path(v) / "rescue-ar";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / fallback_under_home / "rescue-ar";
}
}  // namespace

std::filesystem::path user_data_dir() { return xdg("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path user_config_dir() { return xdg("XDG_CONFIG_HOME", ".config"); }

}  // namespace platform
