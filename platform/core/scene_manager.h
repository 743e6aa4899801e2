#pragma once
// Loads scenes by name or build index. A load replaces the current scene whole and takes effect
// at the end of the frame; nodes kept across loads live on in their own scene. While the app
// quits, nothing more is opened or loaded (each attempt is logged).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/files/catalogue.h"

namespace platform {

class App;
class Scene;
using Json = nlohmann::json;

// A scene that a load or an open asked for, waiting for the end of the frame.
struct SceneRequest {
  enum class Kind { load, open };
  Kind kind = Kind::load;
  std::string scene;
  int build_index = -1;
};

class SceneManager {
 public:
  explicit SceneManager(App& app);
  ~SceneManager();

  void set_catalogue(Catalogue catalogue) { catalogue_ = std::move(catalogue); }
  const Catalogue& catalogue() const { return catalogue_; }

  // Requests a load at the end of the frame. A name or index that is not in the catalogue is
  // logged as an error and the current scene stays.
  void load(std::string_view name);
  void load(int build_index);
  bool load_pending() const { return pending_.has_value() || pending_scene_ != nullptr; }
  // The load or open that step 11 of the frame is to carry out, or nullopt.
  std::optional<SceneRequest> pending_request() const;

  // Open a scene now, replacing the current one (start-up, tests). Throw FileError when the
  // scene file cannot be used and Failure for a name or index not in the catalogue. Called from
  // app code (App::running_app_code), the scene is read at once, with the same errors, and
  // replaces the current one at the end of the frame, as a load does: the caller may be a
  // behaviour of the scene that goes.
  void open(std::string_view name);
  void open(int build_index);
  void open_file(const std::filesystem::path& file);
  void open_json(const Json& document, const std::string& source, std::string name);

  Scene& current() const { return *current_; }
  // The scene of the nodes kept across loads.
  Scene& persistent() const { return *persistent_; }

  // Step 11 of the frame: the requested scene replaces the current one, and the creation and
  // enable hooks of the new one run.
  void process_pending_load();
  // Ends both scenes (the App is closing).
  void close();

 private:
  std::unique_ptr<Scene> build(int build_index) const;
  // Replaces the current scene now, or at the end of the frame when app code asks.
  void open_scene(std::unique_ptr<Scene> next);
  void replace(std::unique_ptr<Scene> next);
  // True (and logged) when the app quits: `what` is not opened.
  bool refused_while_quitting(const std::string& what) const;
  // The message for a name the catalogue does not hold: the nearest name and every name in it.
  std::string unknown_scene(std::string_view name) const;

  App& app_;
  Catalogue catalogue_;
  std::unique_ptr<Scene> current_;
  std::unique_ptr<Scene> persistent_;
  std::optional<int> pending_;
  // A scene that app code opened, read and waiting for the end of the frame.
  std::unique_ptr<Scene> pending_scene_;
};

}  // namespace platform
