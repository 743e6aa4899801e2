#pragma once
// Text resources of the app, loaded by path from the resources folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Resources {
 public:
  explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  // The text of the resource at `path` ("Languages/en"): the file itself or, when `path` has no
  // extension, the file of that name with a text extension (.txt, .csv, .json). UTF-8; a byte
  // order mark is skipped. Throws Failure when there is none, or when the path leaves the folder.
  std::string text(std::string_view path) const;
  // The file a resource path names, or nothing.
  std::optional<std::filesystem::path> find(std::string_view path) const;

 private:
  std::filesystem::path root_;
};

// Checks that `path` is a relative path that stays inside the resources folder.
bool safe_resource_path(std::string_view path);

}  // namespace platform
