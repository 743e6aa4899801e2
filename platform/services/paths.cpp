/*
 * Finds the app's folders from environment variables, read anew on each call. For the data and
 * config folders the XDG variable is tried first and HOME second; a value that fails the check in
 * absolute_variable() passes on to the next choice. Nothing is created here, and the folder
 * returned need not exist.
 */
#include "platform/services/paths.h"

#include "platform/core/failure.h"

#include <cstdlib>

namespace platform {

namespace {
std::optional<std::filesystem::path> absolute_variable(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v || !std::filesystem::path(v).is_absolute()) return std::nullopt;
  return std::filesystem::path(v);
}

// Without HOME the folders would land under whatever the working directory is: none then.
std::optional<std::filesystem::path> xdg(const char* variable, const char* fallback_under_home) {
  // With XDG_DATA_HOME=data, a relative path, and HOME=/home/u, the data folder is
  // /home/u/.local/share/rescue-ar.
  if (auto dir = absolute_variable(variable)) return *dir / "rescue-ar";
  if (auto home = absolute_variable("HOME")) return *home / fallback_under_home / "rescue-ar";
  return std::nullopt;
}
}  // namespace

std::optional<std::filesystem::path> user_home() { return absolute_variable("HOME"); }
std::optional<std::filesystem::path> user_data_dir() { return xdg("XDG_DATA_HOME", ".local/share"); }
std::optional<std::filesystem::path> user_config_dir() { return xdg("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path required_user_data_dir() {
  if (auto folder = user_data_dir()) return *folder;
  throw Failure(
      "there is no data folder: neither XDG_DATA_HOME nor HOME is set (set one of them, or name a data folder: "
      "--data-dir, the data_dir setting)");
}

}  // namespace platform
