#pragma once
// A folder of its own for one test: made under the system's temporary folder with a name no other
// run can be given at the same time (mkdtemp), and removed with everything in it at the end. Every
// suite takes its scratch folders from here, so that two runs of the suites on one machine never
// share a file.

#include <filesystem>
#include <string_view>

namespace platform {

class TempFolder {
 public:
  // `label` starts the folder's name, to tell whose it is ("rescue-ar-<label>-XXXXXX").
  explicit TempFolder(std::string_view label);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }
  // Writes `bytes` to a file at `relative`, making the folders it needs; the file's path.
  std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace platform
