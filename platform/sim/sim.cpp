/*
 * Runs one or more Apps in lockstep: a single frame counter times the step gives the shared time,
 * and step() is what moves it on. Touches take effect in the frame that follows them, so tap and
 * drag put a step() after each touch call. Each phone has its own log capture and data folder, and
 * the folders made here lie below one temporary root.
 */
#include "platform/sim/sim.h"

#include <nlohmann/json.hpp>

#include "platform/files/json_file.h"
#include "platform/core/scene.h"
#include "platform/ui/rect_transform.h"

namespace platform {

Sim::Phone::Phone(std::string name, double step, const PhoneOptions& phone) {
  log_ = std::make_shared<LogCapture>();
  AppOptions options;
  options.resources = phone.resources;
  options.name = std::move(name);
  options.fixed_step = step;
  options.data_dir = phone.data_dir;
  options.room = phone.room;
  options.settings = phone.settings;
  // Added before the App is built, so that the capture is in place while the App starts up.
  options.log_sinks.push_back(log_);
  if (!phone.store_on_disk) options.preferences = std::make_shared<MemoryBackend>();
  app_ = std::make_unique<App>(options);
  const auto catalogue = app_->resources() / "scenes" / "catalogue.json";
  if (std::filesystem::exists(catalogue)) app_->scenes().set_catalogue(Catalogue::load(catalogue));
}

void Sim::Phone::open_scene_json(const std::string& json_text, std::string name) {
  app_->scenes().open_json(parse_json(json_text, name + ".json"), name + ".json", name);
}

// The current scene is searched first, so a path found in both scenes gives the current scene's
// node.
Node* Sim::Phone::try_node(std::string_view path) const {
  if (Node* n = app_->scenes().current().find_path(path)) return n;
  return app_->scenes().persistent().find_path(path);
}

Node& Sim::Phone::node(std::string_view path) const {
  if (Node* n = try_node(path)) return *n;
  throw Failure("no node at '" + std::string(path) + "' in scene '" + scene_name() + "'");
}

Vec2 Sim::Phone::widget_centre(std::string_view path) const {
  const Rect r = ui_layout(node(path)).screen_rect();
  return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
}

const std::string& Sim::Phone::scene_name() const { return app_->scenes().current().name(); }

Sim::Sim(double step) : step_(step) {}

// Closes the phones while the folders below data_root_ still exist, without relying on the order
// of the members.
Sim::~Sim() { phones_.clear(); }

Sim::Phone& Sim::add_phone(std::string name, PhoneOptions options) {
  if (options.data_dir.empty()) {
    // The running number keeps phones of one name apart: two called "phone" get "0-phone" and
    // "1-phone".
    options.data_dir = data_root_ / (std::to_string(phones_made_) + "-" + name);
    std::filesystem::create_directories(options.data_dir);
  }
  ++phones_made_;
  phones_.push_back(std::make_unique<Phone>(std::move(name), step_, options));
  return *phones_.back();
}

// Destroys the phone, so `phone` and other references to it dangle afterwards.
void Sim::remove_phone(Phone& phone) {
  std::erase_if(phones_, [&](const auto& p) { return p.get() == &phone; });
}

void Sim::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Every phone runs this frame before any runs the next, and time() moves on after the last of
    // them.
    for (auto& p : phones_) p->app().run_frame();
    ++frames_;
  }
}

void Sim::tap(Phone& phone, Vec2 position) {
  phone.touch_down(0, position);
  step();
  phone.touch_up(0, position);
  step();
}

void Sim::drag(Phone& phone, Vec2 from, Vec2 to, int frames) {
  phone.touch_down(0, from);
  step();
  for (int i = 1; i <= frames; ++i) {
    // From 0 to 100 in 4 frames the finger is at 25, 50, 75 and 100. The touch down and the lift
    // take a frame each, 6 in all; with 0 frames the loop, and so the division, is skipped.
    phone.touch_move(0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    step();
  }
  phone.touch_up(0, to);
  step();
}

void Sim::step_seconds(double seconds) {
  const double end = time() + seconds;
  while (!Clock::reached(time(), end)) step();
}

}  // namespace platform
