#pragma once
// The scene catalogue: every scene the app can load, by name, with its build index (its
// position in the list).

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

struct CatalogueEntry {
  std::string name;
  std::filesystem::path file;
};

class Catalogue {
 public:
  // Reads a catalogue file; FileError when it is missing or malformed. Scene files are named
  // relative to the catalogue's folder.
  static Catalogue load(const std::filesystem::path& file);

  void add(std::string name, std::filesystem::path file);
  // Build index of the scene called exactly `name`, or -1.
  int index_of(std::string_view name) const;
  // Every scene's name, in build order.
  std::vector<std::string> names() const;
  int size() const { return static_cast<int>(entries_.size()); }
  const CatalogueEntry& entry(int build_index) const;
  bool contains(int build_index) const { return build_index >= 0 && build_index < size(); }

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::vector<CatalogueEntry> entries_;
  // Build indices by name: a lookup does not read the whole list, nor does reading a long one.
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> indices_;
};

}  // namespace platform
