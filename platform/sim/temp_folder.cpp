/*
 * Makes a uniquely named folder, writes files into it on request and deletes the whole tree in its
 * destructor.
 */
#include "platform/sim/temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/failure.h"

namespace platform {

TempFolder::TempFolder(std::string_view label) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("rescue-ar-" + std::string(label) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so afterwards the pattern holds the real path.
  if (!mkdtemp(pattern.data()))
    throw Failure("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
  path_ = pattern;
}

std::filesystem::path TempFolder::write(const std::filesystem::path& relative, std::string_view bytes) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file that could not be opened leaves the stream failed as well, so this test covers both.
  if (!out) throw Failure("cannot write " + file.string());
  return file;
}

TempFolder::~TempFolder() {
  // With an error code a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace platform
