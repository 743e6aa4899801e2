// Remote-assistance benchmarks: the broadcaster's share path, from the drawn render target to the
// audience's video surface, at 1920 x 1080 and 1080 x 2340, with the null renderer's read-back (a
// fill: the app's own path) and with OpenGL offscreen; and the drawer handling an 11-point stroke
// message (41 dots). The share path is timed in two parts: the broadcaster's (the read-back of the
// main camera's target and the push that shapes it into the picture in flight, crop 10 and
// rotation 180) and the whole path (that, then the audience's delivery into its surface's
// texture). Each is printed beside a cold memcpy of the frame's bytes taken in the same run, one
// beside each frame (cold_memcpy.h), and as a ratio to it. Figures are recorded in
// docs/performance.md.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "cold_memcpy.h"
#include "platform/core/app.h"
#include "platform/files/json_file.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/render/gl.h"
#include "platform/render/offscreen.h"
#include "platform/rtc/in_process_service.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/video_surface.h"
#include "platform/services/permissions.h"
#include "platform/ui/graphic.h"
#include "remote/BroadcasterVC.h"
#include "remote/DrawmarkModel.h"
#include "remote/RemoteDrawer.h"

using namespace platform;

namespace {

const char* const kAppId = "benchmark-app-id";

AppOptions options(const char* name) {
  AppOptions o;
  o.name = name;
  o.preferences = std::make_shared<MemoryBackend>();
  return o;
}

void open(App& app, const std::string& scene) { app.scenes().open_json(parse_json(scene, "bench.json"), "bench.json", "bench"); }

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// range(0): 0 the null renderer's read-back, 1 OpenGL's; range(1): 0 a 1920 x 1080 target, 1 a
// 1080 x 2340 one (a portrait phone's screen, which the engine fits into the encoder's 1920 x 1080).
void BM_SharePath(benchmark::State& state) {
  const bool gl = state.range(0) == 1;
  const int width = state.range(1) == 0 ? 1920 : 1080, height = state.range(1) == 0 ? 1080 : 2340;
  const std::size_t frame_bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  auto service = std::make_shared<InProcessService>();
  App broadcaster(options("broadcaster")), audience(options("audience"));
  if (gl) {
    try {
      broadcaster.set_renderer(make_offscreen_renderer());
    } catch (const Failure& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  for (App* app : {&broadcaster, &audience}) use_rtc_service(*app, service);
  open(broadcaster, R"({"nodes": [{"name": "AR Camera", "tag": "MainCamera", "components": [
    {"type": "Camera", "fields": {"followDevice": true, "targetSize": [)" +
                        std::to_string(width) + ", " + std::to_string(height) + R"(]}}, {"type": "ArCameraManager"}]}]})");
  // Frames are shared here, not on the AR camera's frames.
  BroadcasterVC::shared(broadcaster).ShareCameraMode = 0;
  BroadcasterVC client(broadcaster);
  client.LoadEngine(kAppId);
  client.Join("bench");
  client.OnSceneLoaded();
  RtcEngine& receiver = *RtcEngine::get_or_create(audience, kAppId);
  receiver.enable_video();
  receiver.enable_video_observer();
  // The audience's own camera stays off: only the broadcaster's frames are delivered.
  Permissions::of(audience).set_granted(Permission::camera, false);
  receiver.join_channel("", "bench", "", 0);
  for (int i = 0; i < 10 && !client.sharing(); ++i) {
    broadcaster.run_frame();
    audience.run_frame();
  }
  if (!client.sharing()) {
    state.SkipWithError("the audience did not arrive");
    return;
  }
  const RtcEngine& sender = *RtcEngine::get(broadcaster);
  Node& image = audience.create_node("mainImage");
  image.add_component<RawImage>();
  image.add_component<VideoSurface>().set_user(sender.local_uid());

  ColdMemcpy cold(frame_bytes);
  const long long copied_before = sender.video_stats().bytes_copied + receiver.video_stats().bytes_copied;
  const long long drawn_before = receiver.video_stats().frames_drawn;
  double broadcaster_seconds = 0.0, path_seconds = 0.0;
  for (auto _ : state) {
    cold.once();
    // The frame is drawn (with OpenGL, finished) right before the path starts, as in the app.
    broadcaster.run_frame();
    if (gl) glFinish();
    const auto start = std::chrono::steady_clock::now();
    client.ShareRenderTexture();
    const double pushed = since(start);
    deliver_rtc_events(audience);
    const double whole = since(start);
    broadcaster_seconds += pushed;
    path_seconds += whole;
    state.SetIterationTime(whole);
  }
  const auto n = static_cast<double>(state.iterations());
  if (receiver.video_stats().frames_drawn - drawn_before != state.iterations())
    state.SkipWithError("a frame did not reach the surface");
  const double memcpy_seconds = cold.mean_seconds();
  // The renderer writes the read-back once; the engines count the picture in flight and the
  // surface's texture.
  const double engine_bytes =
      static_cast<double>(sender.video_stats().bytes_copied + receiver.video_stats().bytes_copied - copied_before) / n;
  state.counters["cold_memcpy_ms"] = memcpy_seconds * 1000.0;
  state.counters["broadcaster_ms"] = broadcaster_seconds / n * 1000.0;
  state.counters["broadcaster_in_memcpys"] = broadcaster_seconds / n / memcpy_seconds;
  state.counters["path_in_memcpys"] = path_seconds / n / memcpy_seconds;
  state.counters["bytes_in_frames"] = (static_cast<double>(frame_bytes) + engine_bytes) / static_cast<double>(frame_bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(frame_bytes));
}
BENCHMARK(BM_SharePath)
    ->ArgNames({"gl", "portrait"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
