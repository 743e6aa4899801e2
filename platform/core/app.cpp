/*
 * Builds an App, answers its node lookups and takes it through pause and quit. Creating, finding
 * and tagging work on two scenes, the current one and the persistent one, with the current one
 * asked first. Destroying goes to the Lifecycle as a request, and quitting from app code sets a
 * flag; carry_out_requests later acts on both in a fixed order. Template files are built once into
 * trees that template_files_ owns.
 */
#include "platform/core/app.h"

#include "platform/ar/device.h"
#include "platform/ar/simulated_ar.h"
#include "platform/core/lifecycle.h"
#include "platform/render/camera.h"
#include "platform/render/render_backend.h"
#include "platform/services/resources.h"
#include "platform/services/settings.h"
#include "platform/files/json_file.h"
#include "platform/core/node.h"
#include "platform/physics/physics_world.h"
#include "platform/services/paths.h"
#include "platform/prefs/folder_lock.h"
#include "platform/prefs/sqlite_backend.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"
#include "platform/ui/ui_system.h"

#ifndef RESCUE_AR_RESOURCE_DIR
#error "RESCUE_AR_RESOURCE_DIR must name the resources folder"
#endif

namespace platform {

std::filesystem::path default_resources() { return RESCUE_AR_RESOURCE_DIR; }

// Members are built in the order the class declares them, so Device can read the root of
// text_resources_. Several services receive *this while the App is half built: prefs_ stays null
// until the last line of the body, and their constructors must not use it.
App::App(AppOptions options)
    : options_(std::move(options)),
      clock_(options_.fixed_step),
      scheduler_(*this),
      lifecycle_(std::make_unique<Lifecycle>(*this)),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      scenes_(*this),
      text_resources_(std::make_unique<Resources>(options_.resources.empty() ? default_resources() : options_.resources)),
      ui_(std::make_unique<UiSystem>(*this)),
      device_(std::make_unique<Device>(options_.room.empty() ? text_resources_->root() / "rooms" / "room.json"
                                                             : options_.room)),
      ar_(std::make_unique<SimulatedAr>(*device_)),
      renderer_(std::make_unique<NullRenderer>()) {
  // The initializer of text_resources_ makes the same choice by itself, because it runs before
  // this line; template_file reads the value stored here.
  if (options_.resources.empty()) options_.resources = default_resources();
  // AppInternals::settings dereferences this pointer without a check, so it must be set for the
  // App's whole life.
  if (!options_.settings) options_.settings = std::make_shared<Settings>();
  log_.set_clock(&clock_);
  // The address is handed over rather than the value, since the depth changes with each guard
  // entered and left.
  screen_.watch_app_code(&guard_depth_);
  // Sinks go in before the store opens, so that they receive what opening it logs.
  for (auto& sink : options_.log_sinks) log_.add_sink(sink);
  prefs_ = std::make_unique<PreferenceStore>(open_preferences(), log_);
}

// A backend given in the options wins: then no data folder is chosen, created or locked. Otherwise
// the lock is taken before the database is opened, and the backend is told whether it is held.
std::shared_ptr<PreferenceBackend> App::open_preferences() {
  if (options_.preferences) return options_.preferences;
  if (options_.data_dir.empty()) options_.data_dir = required_user_data_dir();
  std::error_code ec;
  std::filesystem::create_directories(options_.data_dir, ec);
  folder_lock_ = FolderLock::take(options_.data_dir, log_);
  return SqliteBackend::open(options_.data_dir / "preferences.sqlite", log_, folder_lock_ != nullptr);
}

// Does nothing more if the App has already quit. The stored template trees are dropped here, while
// the services are still alive.
App::~App() {
  quit();
  template_files_.clear();
}

void App::set_renderer(std::unique_ptr<RenderBackend> renderer) { renderer_ = std::move(renderer); }

void App::destroy(Node& node) { lifecycle_->request_destroy(node); }
void App::destroy(Component& component) { lifecycle_->request_destroy(component); }

Node& App::create_node(std::string name, Node* parent) {
  auto node = Node::create(*this, std::move(name));
  return parent ? parent->add_child(std::move(node)) : scenes_.current().add_root(std::move(node));
}

Node* App::find(std::string_view name_or_path) const {
  if (Node* n = scenes_.current().find(name_or_path)) return n;
  return scenes_.persistent().find(name_or_path);
}

// A tagged node without a Camera is passed over and the search goes on.
Camera* App::main_camera() const {
  for (Node* n : find_all_with_tag("MainCamera"))
    if (auto* c = n->get_component<Camera>()) return c;
  return nullptr;
}

Node* App::find_with_tag(std::string_view tag) const {
  if (Node* n = scenes_.current().find_with_tag(tag)) return n;
  return scenes_.persistent().find_with_tag(tag);
}

std::vector<Node*> App::find_all_with_tag(std::string_view tag) const {
  std::vector<Node*> out;
  scenes_.current().find_all_with_tag(tag, out);
  scenes_.persistent().find_all_with_tag(tag, out);
  return out;
}

namespace {
// Parent first, then children. False means "stop the whole walk", so an inactive node returns
// true: its subtree is skipped but its siblings are still visited.
bool visit_tree(Node& node, const std::function<bool(Node&)>& visit) {
  if (!node.active_in_hierarchy()) return true;
  if (!visit(node)) return false;
  for (std::size_t i = 0; i < node.children().size(); ++i)
    if (!visit_tree(*node.children()[i], visit)) return false;
  return true;
}
}  // namespace

void App::visit_active(const std::function<bool(Node&)>& visit) const {
  for (Scene* s : {&scenes_.current(), &scenes_.persistent()})
    for (std::size_t i = 0; i < s->roots().size(); ++i)
      if (!visit_tree(*s->roots()[i], visit)) return;
}

// Only a root of the persistent scene is left as it is; a child there is still detached from its
// parent and made a root.
void App::keep_across_loads(Node& node) {
  Scene& persistent = scenes_.persistent();
  if (node.scene() == &persistent && !node.parent()) return;
  if (!node.scene()) throw Failure("a template's stored node cannot be kept across loads");
  node.reattach(nullptr, &persistent, true);
}

Template App::template_file(const std::filesystem::path& relative) {
  // Normalizing gives one key per file: "ui/../menu.json" is stored as "menu.json". It also brings
  // a climb out of the folder to the front, as "ui/../../x.json" becomes "../x.json", which the
  // prefix test refuses.
  const std::string key = relative.lexically_normal().generic_string();
  if (relative.is_absolute() || key.rfind("..", 0) == 0)
    throw FileError("template file '" + key + "' must be inside resources/");
  for (const auto& [name, node] : template_files_) {
    if (name != key) continue;
    // A null entry marks a file still being built. If A uses B and B uses A, the second request
    // for A ends here instead of recursing without end.
    if (!node) throw FileError("template file '" + key + "' refers to itself through other templates");
    return Template(*node);
  }
  template_files_.emplace_back(key, nullptr);
  try {
    const auto file = options_.resources / relative;
    auto root = build_template(*this, read_json_file(file), file.string());
    // The entry is looked up again by key, because templates loaded during the build may have
    // grown the vector and moved its elements.
    for (auto& [name, node] : template_files_)
      if (name == key) node = std::move(root);
  } catch (...) {
    // Without this, the null entry would stay and the next attempt would be reported as a
    // self-reference.
    std::erase_if(template_files_, [&](const auto& e) { return e.first == key; });
    throw;
  }
  return template_file(relative);
}

std::string App::template_file_of(const Node& root) const {
  // Compares addresses, so copies and inner nodes of a stored tree give an empty name.
  for (const auto& [name, node] : template_files_)
    if (node.get() == &root) return name;
  return {};
}

void App::add_frame_step(FrameStep step, std::string name, std::function<void()> work) {
  steps_.push_back({step, std::move(name), std::move(work)});
}

void App::set_paused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  lifecycle_->send_pause(paused);
  // When called from app code, the requests wait: destroying nodes or closing scenes here would
  // pull them from under the hook that is still running.
  if (!running_app_code()) carry_out_requests();
}

void App::quit() {
  if (quit_) return;
  if (running_app_code()) {
    quit_requested_ = true;
    return;
  }
  quit_now();
}

void App::quit_now() {
  if (quit_) return;
  // Set before the hooks run, so a quit hook that calls quit() returns at once instead of starting
  // over.
  quit_ = true;
  log_.info("The app quits");
  lifecycle_->send_quit();
  scenes_.close();
  scheduler_.cancel_all();
  // Comes last, so that values written by the quit hooks are committed too.
  prefs_->commit();
}

void App::carry_out_requests() {
  lifecycle_->destroy_pending();
  lifecycle_->settle();
  // Quitting ends every scene: a load asked for in the same frame has nothing left to replace.
  if (!quit_requested_) scenes_.process_pending_load();
  // The hooks of the load may have asked for it too.
  if (quit_requested_) quit_now();
  prefs_->commit();
  run_steps(FrameStep::commit);
}

void App::report_failure(const Component* where, std::string_view hook, std::string_view what) noexcept {
  try {
    std::string text;
    if (where && where->attached())
      text = where->type_name() + "." + std::string(hook) + " failed on '" + where->node().path() + "': ";
    else
      text = std::string(hook) + " failed: ";
    text += what;
    // Building the text can itself throw, for instance when memory runs out. That is swallowed,
    // because an exception leaving a noexcept function would end the process.
    log_.error(std::move(text));
  } catch (...) {
  }
}

}  // namespace platform
