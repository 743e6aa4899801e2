// The child that prefs_test.cpp starts and kills: an App whose one behaviour writes a whole set
// of preferences every frame, numbered so that the parent can tell which frame a store holds.
//
//   prefs_child DATA_DIR [STOP_AFTER]
//
// Frames continue from the number the store holds, so runs on the same folder never repeat a
// frame. After each frame it prints "committed N" (N the frame whose writes that frame's end
// committed). With STOP_AFTER it stops after that many frames of this run and waits to be
// killed; without it, it runs until killed.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"

namespace {

// Kept in step with prefs_test.cpp, which checks a store against these.
constexpr int kKeys = 20;
std::string key(int i) { return "k" + std::to_string(i); }
int value_of(int frame, int i) { return frame * 100 + i; }
// Longer than a page of the database file, so that every commit spans several pages.
std::string note_of(int frame) { return "frame " + std::to_string(frame) + " " + std::string(5000, 'n'); }

int written = 0;

class Writer : public platform::Behaviour {
 public:
  void on_update() override {
    auto& prefs = app().prefs();
    const int frame = prefs.get_int("frame", 0) + 1;
    for (int i = 0; i < kKeys; ++i) prefs.set_int(key(i), value_of(frame, i));
    prefs.set_string("note", note_of(frame));
    prefs.set_int("frame", frame);
    written = frame;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: prefs_child DATA_DIR [STOP_AFTER]\n";
    return 2;
  }
  const long stop_after = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
  // A child whose parent died without killing it must not linger; the default action of the
  // alarm ends it as abruptly as a kill would.
  alarm(60);

  platform::AppOptions options;
  options.name = "prefs-child";
  options.data_dir = argv[1];
  // Anything the store reports (a file set aside, a failed commit) shows in the test's output.
  options.log_sinks.push_back(std::make_shared<platform::StreamSink>(std::cerr, "prefs_child"));
  platform::App app(options);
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
