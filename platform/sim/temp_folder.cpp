#include "platform/sim/temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/failure.h"

namespace platform {

TempFolder::TempFolder(std::string_view label) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("rescue-ar-" + std::string(label) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data()))
    throw Failure("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace platform
