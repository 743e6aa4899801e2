// Preference store benchmarks: what the commit at the end of a frame costs with 1 and with 20
// keys written in that frame, on the SQLite file (write-ahead log, full syncing) in a temporary
// folder, and on the memory backend for reference. A frame that writes nothing is measured too:
// the difference to it is the commit. Wall time, since the file's cost is mostly waiting on
// the disk. Figures are recorded in docs/performance.md.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"

using namespace platform;

namespace {

// Writes `keys` ints every frame, each frame new values so that every commit has work.
class KeyWriter : public Behaviour {
 public:
  std::vector<std::string> keys;
  int frame = 0;
  void on_update() override {
    ++frame;
    for (const auto& k : keys) app().prefs().set_int(k, frame);
  }
};

std::filesystem::path make_temp_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "rescue-ar-prefs-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

void run_frames(benchmark::State& state, bool on_file) {
  const auto folder = make_temp_folder();
  if (folder.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    AppOptions options;
    options.data_dir = folder;
    if (!on_file) options.preferences = std::make_shared<MemoryBackend>();
    App app(options);
    auto& writer = app.create_node("Writer").add_component<KeyWriter>();
    for (int i = 0; i < state.range(0); ++i) writer.keys.push_back("settings.key" + std::to_string(i));
    // The first frame creates the rows; the measured ones replace them, as a running app does.
    app.run_frame();
    for (auto _ : state) app.run_frame();
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void BM_FrameEndCommit_File(benchmark::State& state) { run_frames(state, true); }
BENCHMARK(BM_FrameEndCommit_File)->ArgName("keys")->Arg(0)->Arg(1)->Arg(20)->UseRealTime()->Unit(
    benchmark::kMicrosecond);

void BM_FrameEndCommit_Memory(benchmark::State& state) { run_frames(state, false); }
BENCHMARK(BM_FrameEndCommit_Memory)->ArgName("keys")->Arg(0)->Arg(1)->Arg(20)->UseRealTime()->Unit(
    benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
