#pragma once
// The scene catalogue: every scene the app can load, by name, with its build index (its
// position in the list).

#include <filesystem>
#include <string>
#include <string_view>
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
  int size() const { return static_cast<int>(entries_.size()); }
  const CatalogueEntry& entry(int build_index) const;
  bool contains(int build_index) const { return build_index >= 0 && build_index < size(); }

 private:
  std::vector<CatalogueEntry> entries_;
};

}  // namespace platform
