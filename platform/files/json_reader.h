#pragma once
// Reading the project's other JSON files (rooms, scripts) with the same field readers as scene
// files, and errors that name the file and the JSON path.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/files/field_codec.h"

namespace platform {

class JsonReader final : public LoadContext {
 public:
  explicit JsonReader(std::string source, std::filesystem::path resources = {})
      : source_(std::move(source)), resources_(std::move(resources)) {}

  std::string place() const override;
  void enter(std::string key) override { path_.push_back(std::move(key)); }
  void enter(std::size_t index) override { path_.push_back(std::to_string(index)); }
  void leave() override { path_.pop_back(); }
  void defer(std::function<void(LoadContext&)> fixup) override { fixup(*this); }
  Node& resolve_node(const std::string& path) override;
  Node& component_node() override { fail("no component's fields are read here"); }
  Template resolve_template(const Json& value) override;
  const std::filesystem::path& resources() const override { return resources_; }

  // Fails unless `value` is an object whose keys are all in `allowed`.
  void object(const Json& value, std::initializer_list<std::string_view> allowed);
  // Reads `object[key]` into `out` when it is there; tells whether it was.
  template <class T>
  bool optional(const Json& object, const std::string& key, T& out) {
    if (!object.contains(key)) return false;
    PathScope at(*this, key);
    Codec<T>::read(object[key], out, *this);
    return true;
  }
  template <class T>
  void required(const Json& object, const std::string& key, T& out) {
    if (!optional(object, key, out)) {
      PathScope at(*this, key);
      fail("missing");
    }
  }

 private:
  std::string source_;
  std::filesystem::path resources_;
  std::vector<std::string> path_;
};

}  // namespace platform
