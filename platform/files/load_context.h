#pragma once
// What a field reader sees while a scene or template file is read: the place in the file for
// error messages, deferred resolution of references once every node exists, and the resources.

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/template.h"

namespace platform {

class Node;
using Json = nlohmann::json;

class LoadContext {
 public:
  virtual ~LoadContext() = default;

  // Refuses the file: throws a FileError naming the file and the current JSON path.
  [[noreturn]] void fail(const std::string& message) const;
  // "file: at /json/path"
  virtual std::string place() const = 0;
  virtual void enter(std::string key) = 0;
  virtual void enter(std::size_t index) = 0;
  virtual void leave() = 0;

  // Runs `fixup` once every node of the file exists, at the JSON path current now.
  virtual void defer(std::function<void(LoadContext&)> fixup) = 0;
  // The node at `path`, active or not; fails when there is none or several.
  virtual Node& resolve_node(const std::string& path) = 0;
  // The node of the component whose fields are read; in a fixup, the one whose fields were read
  // when it was deferred. Fails outside the fields of a component.
  virtual Node& component_node() = 0;
  virtual Template resolve_template(const Json& value) = 0;
  virtual const std::filesystem::path& resources() const = 0;
};

class PathScope {
 public:
  PathScope(LoadContext& context, std::string key) : context_(context) { context_.enter(std::move(key)); }
  PathScope(LoadContext& context, std::size_t index) : context_(context) { context_.enter(index); }
  ~PathScope() { context_.leave(); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  LoadContext& context_;
};

}  // namespace platform
