#include "platform/core/scene_manager.h"

#include <nlohmann/json.hpp>

#include "platform/core/app.h"
#include "platform/core/lifecycle.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"

namespace platform {

namespace {
std::string describe(const Scene& s) {
  return "'" + s.name() + "' (build index " + std::to_string(s.build_index()) + ")";
}
}  // namespace

SceneManager::SceneManager(App& app)
    : app_(app),
      current_(std::make_unique<Scene>(app, "", -1)),
      persistent_(std::make_unique<Scene>(app, "DontDestroyOnLoad", -1)) {
  current_->set_live(true);
  persistent_->set_live(true);
}

SceneManager::~SceneManager() = default;

void SceneManager::load(std::string_view name) {
  const int index = catalogue_.index_of(name);
  if (index < 0) {
    app_.log().error("Scene '" + std::string(name) +
                     "' cannot be loaded: it is not in the scene catalogue. The scene '" + current_->name() +
                     "' stays.");
    return;
  }
  pending_ = index;
}

void SceneManager::load(int build_index) {
  if (!catalogue_.contains(build_index)) {
    app_.log().error("There is no scene at build index " + std::to_string(build_index) + " (the catalogue has " +
                     std::to_string(catalogue_.size()) + "). The scene '" + current_->name() + "' stays.");
    return;
  }
  pending_ = build_index;
}

std::unique_ptr<Scene> SceneManager::build(int build_index) const {
  const CatalogueEntry& entry = catalogue_.entry(build_index);
  return load_scene_file(app_, entry.file, entry.name, build_index);
}

void SceneManager::open(std::string_view name) {
  const int index = catalogue_.index_of(name);
  if (index < 0) throw Failure("there is no scene named '" + std::string(name) + "' in the scene catalogue");
  open(index);
}

void SceneManager::open(int build_index) {
  if (!catalogue_.contains(build_index))
    throw Failure("there is no scene at build index " + std::to_string(build_index) + " (the catalogue has " +
                  std::to_string(catalogue_.size()) + ")");
  replace(build(build_index));
}

void SceneManager::open_file(const std::filesystem::path& file) {
  replace(load_scene_file(app_, file, file.stem().string(), -1));
}

void SceneManager::open_json(const Json& document, const std::string& source, std::string name) {
  replace(build_scene(app_, document, source, std::move(name), -1));
}

void SceneManager::process_pending_load() {
  if (!pending_) return;
  const int index = *pending_;
  pending_.reset();
  const std::string name = catalogue_.entry(index).name;
  std::unique_ptr<Scene> next;
  try {
    next = build(index);
  } catch (const std::exception& e) {
    app_.log().error("Scene '" + name + "' (build index " + std::to_string(index) + ") was not loaded: " +
                     e.what() + ". The scene '" + current_->name() + "' stays.");
    return;
  }
  replace(std::move(next));
}

void SceneManager::replace(std::unique_ptr<Scene> next) {
  pending_.reset();
  for (std::size_t i = 0; i < current_->roots().size(); ++i) app_.lifecycle().end_subtree(*current_->roots()[i]);
  current_ = std::move(next);
  current_->set_live(true);
  app_.log().info("Loaded scene " + describe(*current_));
}

void SceneManager::close() {
  for (Scene* s : {current_.get(), persistent_.get()})
    for (std::size_t i = 0; i < s->roots().size(); ++i) app_.lifecycle().end_subtree(*s->roots()[i]);
  current_ = std::make_unique<Scene>(app_, "", -1);
  persistent_ = std::make_unique<Scene>(app_, "DontDestroyOnLoad", -1);
  current_->set_live(true);
  persistent_->set_live(true);
}

}  // namespace platform
