// Remote-assistance benchmarks: the broadcaster's share path at 1920 x 1080 (the read-back of the
// main camera's target, the half turn, the push), in time per frame and in bytes written, each as
// a ratio to one memcpy of the frame, with the null renderer's read-back (a fill: the app's own
// path) and with OpenGL offscreen; and the drawer handling an 11-point stroke message (41 dots).
// Figures are recorded in docs/performance.md.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/core/app.h"
#include "platform/files/json_file.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/render/offscreen.h"
#include "platform/rtc/in_process_service.h"
#include "platform/rtc/rtc_engine.h"
#include "remote/BroadcasterVC.h"
#include "remote/DrawmarkModel.h"
#include "remote/RemoteDrawer.h"

using namespace platform;

namespace {

// Measures the sharing and the receiving side of remote assistance within one process. For the
// share path, two apps join one channel through a common service object and run frames until the
// broadcaster is sharing; then each pass shares one picture, and its time and bytes are divided by
// those of one plain copy. For the stroke, one app handles the same message again and again, and
// its dots are removed between passes with the timer paused.
constexpr int kWidth = 1920, kHeight = 1080;
// 1920 * 1080 * 4 = 8,294,400 bytes, with the cast first so that the product is formed in size_t.
// The targetSize of the shared camera must match, or the ratios would compare pictures of
// different sizes.
constexpr std::size_t kFrameBytes = static_cast<std::size_t>(kWidth) * kHeight * 4;
const char* const kAppId = "benchmark-app-id";

AppOptions options(const char* name) {
  AppOptions o;
  o.name = name;
  o.preferences = std::make_shared<MemoryBackend>();
  return o;
}

void open(App& app, const std::string& scene) { app.scenes().open_json(parse_json(scene, "bench.json"), "bench.json", "bench"); }

double memcpy_seconds() {
  std::vector<std::uint8_t> from(kFrameBytes, 7), to(kFrameBytes);
  double best = 1e9;
  for (int i = 0; i < 30; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    // The fastest of the 30 copies counts, since interruptions can only make a copy slower.
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// range(0): 0 the null renderer's read-back, 1 OpenGL's.
void BM_ShareRenderTexture_1920x1080(benchmark::State& state) {
  auto service = std::make_shared<InProcessService>();
  App broadcaster(options("broadcaster")), audience(options("audience"));
  if (state.range(0) == 1) {
    try {
      // A Failure here skips only the OpenGL variant; the one with the null renderer still gives
      // its figures.
      broadcaster.set_renderer(make_offscreen_renderer());
    } catch (const Failure& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  for (App* app : {&broadcaster, &audience}) use_rtc_service(*app, service);
  open(broadcaster, R"({"nodes": [{"name": "AR Camera", "tag": "MainCamera", "components": [
    {"type": "Camera", "fields": {"followDevice": true, "targetSize": [1920, 1080]}}, {"type": "ArCameraManager"}]}]})");
  // Frames are shared here, not on the AR camera's frames.
  BroadcasterVC::shared(broadcaster).ShareCameraMode = 0;
  BroadcasterVC client(broadcaster);
  client.LoadEngine(kAppId);
  client.Join("bench");
  client.OnSceneLoaded();
  RtcEngine::get_or_create(audience, kAppId)->join_channel("", "bench", "", 0);
  // Both apps run a frame in each round, because the audience's join has to reach the broadcaster
  // before it shares. Ten rounds limit the wait.
  for (int i = 0; i < 10 && !client.sharing(); ++i) {
    broadcaster.run_frame();
    audience.run_frame();
  }
  if (!client.sharing()) {
    state.SkipWithError("the audience did not arrive");
    return;
  }
  const RtcEngine& engine = *RtcEngine::get(broadcaster);
  const double one_memcpy = memcpy_seconds();
  // Taken after the set-up, so that pictures pushed before the timed loop do not count.
  const long long engine_before = engine.video_stats().bytes_copied, pushed_before = engine.video_stats().frames_pushed;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    client.ShareRenderTexture();
    // Summed apart from the benchmark's own timer, because the ratio to one memcpy is worked out
    // here.
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    broadcaster.run_frame();
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  if (engine.video_stats().frames_pushed - pushed_before != state.iterations())
    state.SkipWithError("a frame was not pushed");
  // The read-back and the half turn each write the frame once; the engine writes the picture it
  // sends.
  const double app_bytes = 2.0 * static_cast<double>(kFrameBytes);
  const double engine_bytes = static_cast<double>(engine.video_stats().bytes_copied - engine_before) / n;
  state.counters["time_in_memcpys"] = seconds / n / one_memcpy;
  // If the engine writes one full picture per pass, this gives 2 + 1 = 3.
  state.counters["bytes_in_memcpys"] = (app_bytes + engine_bytes) / static_cast<double>(kFrameBytes);
  state.counters["memcpy_ms"] = one_memcpy * 1000.0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFrameBytes));
}
BENCHMARK(BM_ShareRenderTexture_1920x1080)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DrawElevenPointStroke(benchmark::State& state) {
  App broadcaster(options("broadcaster"));
  open(broadcaster, R"({"templates": {"Dot": {"components": [{"type": "MeshRenderer", "fields": {"primitive": "dot"}}]}},
    "nodes": [
      {"name": "RenderCamera", "components": [{"type": "Camera", "fields": {"targetSize": [1920, 1080]}}]},
      {"name": "AR Session Origin", "children": [{"name": "Reference"}]},
      {"name": "Drawer", "components": [{"type": "RemoteDrawer", "fields": {
        "referenceObject": "AR Session Origin/Reference", "dotPrefab": {"template": "Dot"}}}]}]})");
  broadcaster.run_frame();
  RemoteDrawer& drawer = *broadcaster.find("Drawer")->get_component<RemoteDrawer>();
  DrawmarkModel dm;
  dm.color = {0.9f, 0.1f, 0.2f, 1.0f};
  for (int i = 0; i < DrawmarkModel::max_points; ++i)
    dm.points.emplace_back(0.1f + 0.0731f * static_cast<float>(i), 0.2f + 0.0457f * static_cast<float>(i));
  const std::string text = dm.to_json();
  // Built once before the loop, so that writing the JSON stays out of the time.
  const std::vector<std::uint8_t> message(text.begin(), text.end());
  for (auto _ : state) {
    drawer.HandleStreamMessage(1, 1, message, static_cast<int>(message.size()));
    state.PauseTiming();
    if (drawer.anchorGO.try_get()->child_count() != 41) state.SkipWithError("not 41 dots");
    // destroy needs the node that the handle still finds, so the handle is emptied only
    // afterwards. With the frame that follows, each message starts without the anchor of the one
    // before.
    broadcaster.destroy(*drawer.anchorGO.try_get());
    drawer.anchorGO.reset();
    broadcaster.run_frame();
    state.ResumeTiming();
  }
  state.counters["message_bytes"] = static_cast<double>(message.size());
  // kIsRate divides the dots by the elapsed time and kInvert turns the result into time per dot: a
  // stroke of 82 microseconds gives 2 microseconds a dot.
  state.counters["per_dot_us"] =
      benchmark::Counter(41.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawElevenPointStroke)->Unit(benchmark::kMicrosecond);

}  // namespace

// This defines main, so two files with this line cannot be linked into one program.
BENCHMARK_MAIN();
