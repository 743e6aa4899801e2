/*
 * Finds and reads text files below the resources folder. A path is checked first, then looked up
 * as given and, without an extension, with the known ones in turn. A failed check or lookup makes
 * find() return nothing, while text() throws a different message for each.
 */
#include "platform/services/resources.h"

#include "platform/core/failure.h"
#include "platform/files/json_file.h"

namespace platform {

bool safe_resource_path(std::string_view path) {
  if (path.empty()) return false;
  const std::filesystem::path p(path);
  // Joining an absolute path to root_ would discard root_.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

std::optional<std::filesystem::path> Resources::find(std::string_view path) const {
  if (!safe_resource_path(path)) return std::nullopt;
  const std::filesystem::path base = root_ / std::filesystem::path(path);
  std::error_code ec;
  if (std::filesystem::is_regular_file(base, ec)) return base;
  if (!base.has_extension())
    for (const char* ext : {".txt", ".csv", ".json"}) {
      // For "Languages/en", en.txt wins over en.csv, and that over en.json.
      auto candidate = base;
      candidate += ext;
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
  return std::nullopt;
}

std::string Resources::text(std::string_view path) const {
  if (!safe_resource_path(path)) throw Failure("'" + std::string(path) + "' is not a resource path");
  const auto file = find(path);
  if (!file) throw Failure("there is no text resource '" + std::string(path) + "'");
  std::string bytes = read_file(*file);
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  return bytes;
}

}  // namespace platform
