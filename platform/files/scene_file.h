#pragma once
// Scene and template files (JSON; the format is documented in docs/scene-format.md). Loading is
// all or nothing: a bad file throws a FileError naming the file and the JSON path of the fault,
// and nothing of it is left behind.

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class App;
class Node;
class Scene;
using Json = nlohmann::json;

std::unique_ptr<Scene> build_scene(App& app, const Json& document, const std::string& source, std::string name,
                                   int build_index);
std::unique_ptr<Scene> load_scene_file(App& app, const std::filesystem::path& file, std::string name,
                                       int build_index);
// A template file holds one node object; the result is its stored tree (outside any scene).
std::unique_ptr<Node> build_template(App& app, const Json& document, const std::string& source);

}  // namespace platform
