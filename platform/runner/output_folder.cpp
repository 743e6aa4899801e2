/*
 * Finds out whether an output file can be made in a folder by making one there, and words any
 * trouble as a message for the user.
 */
#include "platform/runner/output_folder.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::optional<std::string> cannot_write_in(const std::filesystem::path& folder) {
  const std::filesystem::path base = folder.empty() ? std::filesystem::path(".") : folder;
  // Another run may probe the same folder at the same time: each takes a name of its own.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto probe =
        base / (".rescue-ar-write-check-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
    // O_EXCL fails with EEXIST on a name already taken, so the unlink below removes only a file
    // that this call made.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
  }
  return "no name is free for a file in it";
}

std::optional<std::string> output_folder_problem(const std::filesystem::path& folder) {
  std::error_code ec;
  // With an error_code a failed query throws nothing: it reads as false, so the folder is reported
  // as missing or not a folder.
  if (!folder.empty() && !std::filesystem::exists(folder, ec))
    return "no folder '" + folder.string() + "' to write into";
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
    return "'" + folder.string() + "' is not a folder to write into";
  if (const auto why = cannot_write_in(folder))
    return "cannot write into the folder '" + (folder.empty() ? std::string(".") : folder.string()) + "': " + *why;
  return std::nullopt;
}

}  // namespace platform
