#pragma once
// Sim: the test harness. Apps (phones) with a fixed-step clock on one shared time line, scenes
// from files or built in code, frames or seconds stepped, nodes read by path, log lines read.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/app.h"
#include "platform/sim/temp_folder.h"

namespace platform {

struct SimPhoneOptions {
  // The build's resources when empty.
  std::filesystem::path resources;
  // Keep the preference store in a real SQLite file in `data_dir` (else in memory).
  bool store_on_disk = false;
  // A fresh temporary folder when empty; give the same folder again to restart a phone (once
  // the phone that used it was removed: one App at a time uses a folder).
  std::filesystem::path data_dir;
  // The simulated room's file; the resources' rooms/room.json when empty.
  std::filesystem::path room;
  // The install's settings; the defaults when not given.
  std::shared_ptr<const Settings> settings;
};

class Sim {
 public:
  using PhoneOptions = SimPhoneOptions;

  class Phone {
   public:
    Phone(std::string name, double step, const PhoneOptions& options);

    App& app() { return *app_; }
    LogCapture& log() { return *log_; }
    // Read and seed preferences (seeded values are there from the next hook on).
    PreferenceStore& prefs() { return app_->prefs(); }

    // Scenes, opened at once: from the catalogue, from a file, from JSON text or an empty one to
    // build in code.
    void open_scene(std::string_view name) { app_->scenes().open(name); }
    void open_scene(int build_index) { app_->scenes().open(build_index); }
    void open_scene_file(const std::filesystem::path& file) { app_->scenes().open_file(file); }
    void open_scene_json(const std::string& json_text, std::string name = "test");
    Node& add_node(std::string name, Node* parent = nullptr) { return app_->create_node(std::move(name), parent); }

    // The node at `path` in the current or the kept scene, active or not; throws when missing.
    Node& node(std::string_view path) const;
    Node* try_node(std::string_view path) const;
    template <class T>
    T& component(std::string_view path) const {
      if (T* c = node(path).get_component<T>()) return *c;
      throw Failure("node '" + std::string(path) + "' has no " + type_label<T>());
    }

    // Input, delivered at the start of the next frame. Positions are screen pixels.
    void touch_down(int finger, Vec2 position) { app_->input().finger_down(finger, position); }
    void touch_move(int finger, Vec2 position) { app_->input().finger_move(finger, position); }
    void touch_up(int finger, Vec2 position) { app_->input().finger_up(finger, position); }
    void type_text(const std::string& utf8) { app_->input().type_text(utf8); }
    // The centre of a UI node's rectangle on the screen; throws when the node is missing.
    Vec2 widget_centre(std::string_view path) const;

    bool logged(std::string_view text) const { return log_->contains(text); }
    bool logged(LogLevel level, std::string_view text) const { return log_->contains(level, text); }
    std::vector<std::string> lines() const { return log_->texts(); }
    const std::string& scene_name() const;

   private:
    std::unique_ptr<App> app_;
    std::shared_ptr<LogCapture> log_;
  };

  explicit Sim(double step = 1.0 / 60.0);
  ~Sim();

  // A new phone on the shared time line.
  Phone& add_phone(std::string name = "phone", PhoneOptions options = {});
  // Closes a phone (its quit hooks run and its store is saved), as when the app is stopped.
  void remove_phone(Phone& phone);
  Phone& phone(std::size_t index = 0) { return *phones_.at(index); }

  // Every phone runs `frames` frames, phone by phone within each frame.
  void step(int frames = 1);
  // Steps whole frames until `seconds` of the shared time line have passed.
  void step_seconds(double seconds);

  // A tap of finger 0: down in one frame, up in the next.
  void tap(Phone& phone, Vec2 position);
  // A tap on the centre of a UI node's rectangle.
  void tap_widget(Phone& phone, std::string_view path) { tap(phone, phone.widget_centre(path)); }
  // Finger 0 goes down at `from`, moves to `to` over `frames` frames, and is lifted there.
  void drag(Phone& phone, Vec2 from, Vec2 to, int frames);
  double step_size() const { return step_; }
  // Seconds of the shared time line so far: frames times step, as the phones' clocks count.
  double time() const { return static_cast<double>(frames_) * step_; }

 private:
  double step_;
  long long frames_ = 0;
  TempFolder data_root_{"sim"};
  // Phones made so far: each gets a folder of its own (one App at a time uses a folder), also
  // after others were removed.
  int phones_made_ = 0;
  std::vector<std::unique_ptr<Phone>> phones_;
};

}  // namespace platform
