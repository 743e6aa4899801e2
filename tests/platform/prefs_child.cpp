// The child that prefs_test.cpp starts and kills: an App whose one behaviour writes a whole set
// of preferences every frame, numbered so that the parent can tell which frame a store holds.
//
//   prefs_child DATA_DIR [STOP_AFTER [load]]
//
// Frames continue from the number the store holds, so runs on the same folder never repeat a
// frame. After each frame it prints "committed N" (N the frame whose writes that frame's end
// committed). With STOP_AFTER it stops after that many frames of this run and waits to be
// killed; without it, it runs until killed. With "load", the last of those frames also loads a
// scene: the hooks that the load runs (the writer's disable and destroy, the new scene's
// creation and enable) write the frame's number under their own keys. A data folder that another
// app holds is refused: the message on stderr, exit status 1.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include <fstream>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/files/registration.h"

namespace {

// Kept in step with prefs_test.cpp, which checks a store against these.
constexpr int kKeys = 20;
std::string key(int i) { return "k" + std::to_string(i); }
int value_of(int frame, int i) { return frame * 100 + i; }
// Longer than a page of the database file, so that every commit spans several pages.
std::string note_of(int frame) { return "frame " + std::to_string(frame) + " " + std::string(5000, 'n'); }

int written = 0;
// The frame of this run that loads the scene; 0 for none.
long load_at = 0;

// Under `key`, the frame whose writes are the latest.
void mark(platform::App& app, const std::string& key) { app.prefs().set_int(key, app.prefs().get_int("frame")); }

class Writer : public platform::Behaviour {
 public:
  void on_update() override {
    auto& prefs = app().prefs();
    const int frame = prefs.get_int("frame", 0) + 1;
    for (int i = 0; i < kKeys; ++i) prefs.set_int(key(i), value_of(frame, i));
    prefs.set_string("note", note_of(frame));
    prefs.set_int("frame", frame);
    written = frame;
    if (++updates_ == load_at) app().scenes().load("arrival");
  }
  void on_disable() override { mark(app(), "writer disable"); }
  void on_destroy() override { mark(app(), "writer destroy"); }

 private:
  long updates_ = 0;
};

// The one behaviour of the scene that the load brings.
class Arrival : public platform::Behaviour {
 public:
  void on_created() override { mark(app(), "arrival created"); }
  void on_enable() override { mark(app(), "arrival enable"); }
  void on_first_frame() override { mark(app(), "arrival first frame"); }
};

const platform::Registration<Arrival> arrival_type("PrefsChildArrival");

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (argc > 3 && std::string(argv[3]) != "load")) {
    std::cerr << "usage: prefs_child DATA_DIR [STOP_AFTER [load]]\n";
    return 2;
  }
  const long stop_after = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (argc > 3) load_at = stop_after;
  // A child whose parent died without killing it must not linger; the default action of the
  // alarm ends it as abruptly as a kill would.
  alarm(60);

  platform::AppOptions options;
  options.name = "prefs-child";
  options.data_dir = argv[1];
  // Anything the store reports (a file set aside, a failed commit) shows in the test's output.
  options.log_sinks.push_back(std::make_shared<platform::StreamSink>(std::cerr, "prefs_child"));
  std::optional<platform::App> opened;
  try {
    opened.emplace(options);
  } catch (const std::exception& e) {
    // A data folder in use: refused as the runner refuses it.
    std::cerr << "prefs_child: " << e.what() << "\n";
    return 1;
  }
  platform::App& app = *opened;
  if (load_at > 0) {
    const auto scene = std::filesystem::path(argv[1]) / "arrival.json";
    std::ofstream(scene) << R"({"nodes": [{"name": "Arrival", "components": [{"type": "PrefsChildArrival"}]}]})";
    platform::Catalogue catalogue;
    catalogue.add("arrival", scene);
    app.scenes().set_catalogue(std::move(catalogue));
  }
  app.create_node("Writer").add_component<Writer>();

  for (long frames = 1;; ++frames) {
    app.run_frame();
    std::printf("committed %d\n", written);
    std::fflush(stdout);
    if (stop_after > 0 && frames >= stop_after) break;
  }
  // Waits for the parent's SIGKILL: leaving normally would commit again on the way out.
  for (;;) pause();
}
