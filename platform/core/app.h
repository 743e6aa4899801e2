#pragma once
// App: one running instance of the application, i.e. one phone. Owns the clock, the frame loop,
// the scene manager, the services and the class-wide values of the app's classes.

#include <filesystem>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/scene_manager.h"
#include "platform/core/sequence.h"
#include "platform/core/state.h"
#include "platform/core/template.h"
#include "platform/prefs/preference_store.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/services/screen.h"

namespace platform {

class ArSession;
class Camera;
class Device;
class FolderLock;
class Lifecycle;
class PhysicsWorld;
class RenderBackend;
class Resources;
class Settings;
class UiSystem;

struct AppOptions {
  std::string name = "phone";
  // Where scene files, templates and other data of the app are read from.
  std::filesystem::path resources;
  // Where the App keeps its own data (the preference store); the user's data folder if empty.
  // One App at a time uses a folder: a second one, of this process or another, is refused
  // (the App throws FolderInUse, naming the folder).
  std::filesystem::path data_dir;
  // When set, the preference store uses this backend (tests: a MemoryBackend) instead of the
  // SQLite file in the data folder.
  std::shared_ptr<PreferenceBackend> preferences;
  // Sinks that see the log from the start, before the App opens its services.
  std::vector<std::shared_ptr<LogSink>> log_sinks;
  // Build and install settings, for the platform's services; the defaults when not given.
  std::shared_ptr<const Settings> settings;
  // The simulated room; resources/rooms/room.json when empty.
  std::filesystem::path room;
  double fixed_step = 1.0 / 60.0;
};

// The resources folder of this build (the source tree's resources/).
std::filesystem::path default_resources();


// What app code asked for since the frame before ended: the scene load or open that this frame's
// step 11 carried out (or tried to), and the orientation it set (the last one, when it set
// several).
struct FrameRequests {
  std::uint64_t frame = 0;
  std::optional<SceneRequest> scene;
  std::optional<Orientation> orientation;
};

// The points of the frame where platform services do their part (see frame_loop.cpp).
enum class FrameStep { input, platform_update, ui_events, simulation, render, commit };

class App {
 public:
  explicit App(AppOptions options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const std::string& name() const { return options_.name; }
  const std::filesystem::path& resources() const { return options_.resources; }

  Clock& clock() { return clock_; }
  Log& log() { return log_; }
  SceneManager& scenes() { return scenes_; }
  Lifecycle& lifecycle() { return *lifecycle_; }
  Scheduler& scheduler() { return scheduler_; }
  PreferenceStore& prefs() { return *prefs_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  const Resources& text_resources() const { return *text_resources_; }
  UiSystem& ui() { return *ui_; }
  // The simulated phone (its pose, its room) and its AR session.
  Device& device() { return *device_; }
  ArSession& ar() { return *ar_; }
  // Colliders, raycasts and presses on nodes (platform/physics/physics_world.h).
  PhysicsWorld& physics() { return *physics_; }
  RenderBackend& renderer() { return *renderer_; }
  void set_renderer(std::unique_ptr<RenderBackend> renderer);
  // The first active camera on a node tagged "MainCamera".
  Camera* main_camera() const;

  // The class-wide values of type T for this App.
  template <class T>
  T& state() {
    return state_.get<T>();
  }

  // A new node in the current scene (or under `parent`).
  Node& create_node(std::string name, Node* parent = nullptr);
  // Active nodes of the current scene, then of the nodes kept across loads. A name without '/'
  // is found anywhere in the tree; a path with '/' is read from the root.
  Node* find(std::string_view name_or_path) const;
  Node* find_with_tag(std::string_view tag) const;
  std::vector<Node*> find_all_with_tag(std::string_view tag) const;
  // First component of type T on an active node, in tree order.
  template <class T>
  T* find_component() const {
    T* found = nullptr;
    visit_active([&found](Node& n) {
      found = n.get_component<T>();
      return found == nullptr;
    });
    return found;
  }

  // Copies the template's tree at a world pose, as a root of the current scene or under
  // `parent`. References inside the copied tree point at the copies.
  Node& instantiate(const Template& from, Vec3 position, Quat rotation, Node* parent = nullptr);
  Node& instantiate(const Node& original, Vec3 position, Quat rotation, Node* parent = nullptr);
  // The same copy outside any scene, at the original's local pose: for a scene file's node that
  // is an instance of a template file.
  std::unique_ptr<Node> copy_tree(const Node& original);
  // Destruction takes effect at the end of the frame; handles then read empty.
  void destroy(Node& node);
  void destroy(Component& component);
  // The node (with its subtree) survives scene loads.
  void keep_across_loads(Node& node);
  // A template file under resources/ (loaded once per App).
  Template template_file(const std::filesystem::path& relative);
  // The path under resources/ of the template file whose stored tree `root` is; empty for any
  // other node.
  std::string template_file_of(const Node& root) const;

  // One frame of the loop.
  void run_frame();
  // What app code asked for by the end of the last frame that ran (nothing before the first).
  const FrameRequests& last_frame_requests() const { return last_frame_requests_; }
  // Runs `work` at `step` of every frame from now on. A step added from a step (or from any
  // code while the steps of its phase run) first runs the next time its phase comes.
  void add_frame_step(FrameStep step, std::string name, std::function<void()> work);
  // Sends the pause (or resume) hooks. Sent between frames, what those hooks asked for (a quit, a
  // scene to open, nodes to destroy) is carried out before this returns, as step 11 does it,
  // and the store commits: a paused app runs no frame that would do it.
  void set_paused(bool paused);
  bool paused() const { return paused_; }
  // Runs the quit hooks, then ends every scene. From app code (anything inside a guard) this is a
  // request, carried out at the end of the frame (step 11) or of the pause dispatch it came from:
  // the hook that asked goes on, and so does the rest of the frame. The runner and the harness
  // quit at once between frames.
  void quit();
  bool has_quit() const { return quit_; }
  // True while app code runs: a hook, a handler, a listener, a sequence step or a frame step,
  // each inside its guard. Quitting and opening a scene are requests then.
  bool running_app_code() const { return guard_depth_ > 0; }

  // Runs `body`; a failure is logged with the component's type, the hook and the node's path,
  // and the caller goes on.
  template <class F>
  bool guarded(const Component* where, std::string_view hook, F&& body) noexcept {
    const GuardDepth inside(guard_depth_);
    try {
      body();
      return true;
    } catch (const std::exception& e) {
      report_failure(where, hook, e.what());
    } catch (...) {
      report_failure(where, hook, "unknown failure");
    }
    return false;
  }
  void report_failure(const Component* where, std::string_view hook, std::string_view what) noexcept;

 private:
  // The options and the install's settings are the platform's (app_internals.h): no behaviour
  // reads them.
  friend struct AppInternals;

  struct GuardDepth {
    explicit GuardDepth(int& depth) : depth(depth) { ++depth; }
    ~GuardDepth() { --depth; }
    int& depth;
  };

  void run_steps(FrameStep step);
  // The end of step 11 (and of a pause dispatch between frames): destroyed nodes go, a requested
  // scene load or quit happens with the hooks it runs, the store commits.
  void carry_out_requests();
  void quit_now();
  std::shared_ptr<PreferenceBackend> open_preferences();
  void visit_active(const std::function<bool(Node&)>& visit) const;

  struct StepWork {
    FrameStep step;
    std::string name;
    std::function<void()> work;
  };

  AppOptions options_;
  StateSlots state_;
  Clock clock_;
  Log log_;
  Scheduler scheduler_;
  std::unique_ptr<Lifecycle> lifecycle_;
  // Before the scenes: their colliders leave it as they go.
  std::unique_ptr<PhysicsWorld> physics_;
  SceneManager scenes_;
  // Held while the store is open: it goes after it.
  std::unique_ptr<FolderLock> folder_lock_;
  std::unique_ptr<PreferenceStore> prefs_;
  Screen screen_;
  Input input_;
  std::unique_ptr<Resources> text_resources_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<ArSession> ar_;
  std::unique_ptr<RenderBackend> renderer_;
  std::vector<StepWork> steps_;
  std::vector<std::pair<std::string, std::unique_ptr<Node>>> template_files_;
  FrameRequests last_frame_requests_;
  bool paused_ = false;
  bool quit_ = false;
  bool quit_requested_ = false;
  int guard_depth_ = 0;
};

}  // namespace platform
