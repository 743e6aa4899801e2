/*
 * Holds one replaceable scene and one persistent scene, and swaps the first when a load or open
 * asks for it. A load only records a checked catalogue index, while an open reads its scene at
 * once and swaps it in directly, or parks it when app code is running. The frame's pending step
 * takes the parked scene, or builds the recorded index, and passes it to the same replacement
 * routine. At most one request waits, because recording either kind clears the other.
 */
#include "platform/core/scene_manager.h"

#include <nlohmann/json.hpp>

#include "platform/core/app.h"
#include "platform/core/lifecycle.h"
#include "platform/core/nearest.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"

namespace platform {

namespace {
std::string describe(const Scene& s) {
  return "'" + s.name() + "' (build index " + std::to_string(s.build_index()) + ")";
}
}  // namespace

// With scenes Menu and Level, and Menu found nearest to 'Menuu', the text ends "(did you mean
// 'Menu'?); its scenes are Menu, Level".
std::string SceneManager::unknown_scene(std::string_view name) const {
  const auto names = catalogue_.names();
  std::string out = "there is no scene named '" + std::string(name) + "' in the scene catalogue";
  if (const auto near = nearest_name(name, names)) out += " (did you mean '" + *near + "'?)";
  if (names.empty()) return out + "; it lists no scenes";
  out += "; its scenes are";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : " ") + names[i];
  return out;
}

SceneManager::SceneManager(App& app)
    : app_(app),
      current_(std::make_unique<Scene>(app, "", -1)),
      persistent_(std::make_unique<Scene>(app, "DontDestroyOnLoad", -1)) {
  // Both pointers hold a live, empty scene from the start, so callers and log messages can
  // dereference them before anything is loaded.
  current_->set_live(true);
  persistent_->set_live(true);
}

// Defaulted here because destroying the unique_ptr members needs the complete Scene type, which
// the header only forward-declares.
SceneManager::~SceneManager() = default;

bool SceneManager::refused_while_quitting(const std::string& what) const {
  if (!app_.has_quit()) return false;
  app_.log().warning(what + " is not opened: the app is quitting");
  return true;
}

void SceneManager::load(std::string_view name) {
  if (refused_while_quitting("Scene '" + std::string(name) + "'")) return;
  const int index = catalogue_.index_of(name);
  if (index < 0) {
    app_.log().error("Scene '" + std::string(name) +
                     "' cannot be loaded: it is not in the scene catalogue. The scene '" + current_->name() +
                     "' stays.");
    return;
  }
  // The latest request wins: a parked scene left here would be taken ahead of the index in
  // process_pending_load.
  pending_scene_.reset();
  pending_ = index;
}

void SceneManager::load(int build_index) {
  if (refused_while_quitting("The scene at build index " + std::to_string(build_index))) return;
  if (!catalogue_.contains(build_index)) {
    app_.log().error("There is no scene at build index " + std::to_string(build_index) + " (the catalogue has " +
                     std::to_string(catalogue_.size()) + "). The scene '" + current_->name() + "' stays.");
    return;
  }
  pending_scene_.reset();
  pending_ = build_index;
}

// Looks at the parked scene first, in the same order as process_pending_load.
std::optional<SceneRequest> SceneManager::pending_request() const {
  if (pending_scene_) return SceneRequest{SceneRequest::Kind::open, pending_scene_->name(), pending_scene_->build_index()};
  if (pending_) return SceneRequest{SceneRequest::Kind::load, catalogue_.entry(*pending_).name, *pending_};
  return std::nullopt;
}

std::unique_ptr<Scene> SceneManager::build(int build_index) const {
  const CatalogueEntry& entry = catalogue_.entry(build_index);
  return load_scene_file(app_, entry.file, entry.name, build_index);
}

void SceneManager::open(std::string_view name) {
  if (refused_while_quitting("Scene '" + std::string(name) + "'")) return;
  const int index = catalogue_.index_of(name);
  if (index < 0) throw Failure(unknown_scene(name));
  open(index);
}

void SceneManager::open(int build_index) {
  if (refused_while_quitting("The scene at build index " + std::to_string(build_index))) return;
  if (!catalogue_.contains(build_index))
    throw Failure("there is no scene at build index " + std::to_string(build_index) + " (the catalogue has " +
                  std::to_string(catalogue_.size()) + ")");
  open_scene(build(build_index));
}

void SceneManager::open_file(const std::filesystem::path& file) {
  if (refused_while_quitting("Scene file '" + file.string() + "'")) return;
  // A file "levels/harbour.json" gives a scene named "harbour"; -1 marks it as outside the
  // catalogue.
  open_scene(load_scene_file(app_, file, file.stem().string(), -1));
}

void SceneManager::open_json(const Json& document, const std::string& source, std::string name) {
  if (refused_while_quitting("Scene '" + name + "' (" + source + ")")) return;
  open_scene(build_scene(app_, document, source, std::move(name), -1));
}

void SceneManager::open_scene(std::unique_ptr<Scene> next) {
  if (!app_.running_app_code()) {
    replace(std::move(next));
    return;
  }
  // The scene is not live yet: none of its hooks runs before it replaces the current one.
  pending_.reset();
  pending_scene_ = std::move(next);
}

void SceneManager::process_pending_load() {
  std::unique_ptr<Scene> next = std::move(pending_scene_);
  if (!next && pending_) {
    const int index = *pending_;
    // Cleared before building, so a scene that fails to load is not tried again on the next frame.
    pending_.reset();
    try {
      // Building finishes before replace touches anything, so a failure here leaves the current
      // scene running.
      next = build(index);
    } catch (const std::exception& e) {
      app_.log().error("Scene '" + catalogue_.entry(index).name + "' (build index " + std::to_string(index) +
                       ") was not loaded: " + e.what() + ". The scene '" + current_->name() + "' stays.");
      return;
    }
  }
  if (!next) return;
  replace(std::move(next));
  app_.lifecycle().settle();
}

void SceneManager::replace(std::unique_ptr<Scene> next) {
  // Requests are dropped before the old nodes end, so a load asked for while they end stays
  // pending.
  pending_.reset();
  pending_scene_.reset();
  // The size is read afresh on each pass, so roots appended meanwhile are ended too.
  for (std::size_t i = 0; i < current_->roots().size(); ++i) app_.lifecycle().end_subtree(*current_->roots()[i]);
  current_ = std::move(next);
  current_->set_live(true);
  app_.log().info("Loaded scene " + describe(*current_));
}

void SceneManager::close() {
  pending_.reset();
  pending_scene_.reset();
  // Both scenes are ended before either is destroyed, the current one first.
  for (Scene* s : {current_.get(), persistent_.get()})
    for (std::size_t i = 0; i < s->roots().size(); ++i) app_.lifecycle().end_subtree(*s->roots()[i]);
  current_ = std::make_unique<Scene>(app_, "", -1);
  persistent_ = std::make_unique<Scene>(app_, "DontDestroyOnLoad", -1);
  current_->set_live(true);
  persistent_->set_live(true);
}

}  // namespace platform
