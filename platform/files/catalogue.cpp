/*
 * Reads the list of scenes from JSON and answers lookups by name or build index. Loading checks
 * each entry in file order and stops at the first fault, throwing with the file and the JSON path
 * of the offending value. Entries go through add(), which keeps the list and the name index in
 * step, so index_of() can serve as the duplicate check during loading.
 */
#include "platform/files/catalogue.h"

#include "platform/core/failure.h"
#include "platform/files/json_file.h"

namespace platform {

namespace {
[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& where, const std::string& what) {
  throw FileError(file.string() + ": at " + where + ": " + what);
}
}  // namespace

Catalogue Catalogue::load(const std::filesystem::path& file) {
  const Json doc = read_json_file(file);
  if (!doc.is_object()) refuse(file, "/", "expected an object with \"scenes\"");
  // Runs before the check for "scenes", so a misspelt key such as "scene" is reported by its own
  // name, not as a missing array.
  for (const auto& [key, value] : doc.items())
    if (key != "scenes") refuse(file, json_pointer({key}), "unknown key");
  if (!doc.contains("scenes") || !doc["scenes"].is_array())
    refuse(file, "/scenes", "expected an array of scenes");
  Catalogue catalogue;
  const auto& scenes = doc["scenes"];
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const auto& s = scenes[i];
    const std::string at = "/scenes/" + std::to_string(i);
    if (!s.is_object()) refuse(file, at, "expected {\"name\", \"file\"}");
    for (const auto& [key, value] : s.items())
      if (key != "name" && key != "file") refuse(file, at + json_pointer({key}), "unknown key");
    if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
      refuse(file, at + "/name", "expected the scene's name");
    if (!s.contains("file") || !s["file"].is_string()) refuse(file, at + "/file", "expected a scene file");
    const std::string name = s["name"];
    if (catalogue.index_of(name) >= 0) refuse(file, at + "/name", "scene '" + name + "' is listed twice");
    const auto scene_file = file.parent_path() / s["file"].get<std::string>();
    // With the error code, a failing file query returns false instead of throwing, and so ends in
    // the same refusal with its JSON path.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(scene_file, ec))
      refuse(file, at + "/file", "no scene file " + scene_file.string());
    catalogue.add(name, scene_file);
  }
  return catalogue;
}

void Catalogue::add(std::string name, std::filesystem::path file) {
  // Must precede the push_back: size() is still the new entry's index, and `name` has not been
  // moved from. A repeated name keeps its first index, though the entry is still appended.
  indices_.try_emplace(name, size());
  entries_.push_back({std::move(name), std::move(file)});
}

int Catalogue::index_of(std::string_view name) const {
  const auto it = indices_.find(name);
  return it == indices_.end() ? -1 : it->second;
}

std::vector<std::string> Catalogue::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.name);
  return out;
}

const CatalogueEntry& Catalogue::entry(int build_index) const {
  if (!contains(build_index)) throw IndexOutOfRange(build_index, entries_.size());
  return entries_[static_cast<std::size_t>(build_index)];
}

}  // namespace platform
