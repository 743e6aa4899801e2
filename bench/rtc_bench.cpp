// RTC benchmarks: a pushed 1920 x 1080 BGRA frame delivered to the video surface of the other
// phone (push, the service, the receiver's step 3), in time and in bytes copied, each as a
// ratio to one cold memcpy of the frame taken beside each frame of the same run (cold_memcpy.h).
// Figures are recorded in docs/performance.md.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "cold_memcpy.h"
#include "platform/core/app.h"
#include "platform/prefs/preference_store.h"
#include "platform/rtc/in_process_service.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/rtc_service.h"
#include "platform/rtc/video_surface.h"
#include "platform/services/permissions.h"
#include "platform/ui/graphic.h"

using namespace platform;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
// The cast comes first so that the product is formed in std::size_t: 1920 * 1080 * 4 = 8,294,400
// bytes, four per pixel.
constexpr std::size_t kFrameBytes = static_cast<std::size_t>(kWidth) * kHeight * 4;

// Each call makes a new MemoryBackend, so the two Apps do not share preferences.
AppOptions options(const char* name) {
  AppOptions o;
  o.name = name;
  o.preferences = std::make_shared<MemoryBackend>();
  return o;
}

// Two Apps in one process, joined by one service. Members are built in the order they are
// declared, so the service exists before the constructor body hands it to both Apps. The three raw
// pointers own nothing and are valid only as long as the Apps are.
struct Cast {
  std::shared_ptr<InProcessService> service = std::make_shared<InProcessService>();
  App broadcaster{options("broadcaster")};
  App audience{options("audience")};
  RtcEngine* sender = nullptr;
  RtcEngine* receiver = nullptr;
  VideoSurface* surface = nullptr;

  Cast() {
    for (App* app : {&broadcaster, &audience}) {
      use_rtc_service(*app, service);
      RtcEngine& e = *RtcEngine::get_or_create(*app, "benchmark-app-id");
      e.enable_video();
      e.enable_video_observer();
    }
    sender = RtcEngine::get(broadcaster).try_get();
    receiver = RtcEngine::get(audience).try_get();
    sender->set_external_video_source(true);
    VideoEncoderConfiguration encoder;
    encoder.dimensions = {kWidth, kHeight};
    encoder.frame_rate = 0;
    sender->set_video_encoder_configuration(encoder);
    // Both engines join under the same channel name through the shared service, which is what
    // brings them together. The uid argument is 0 for both, so the surface below asks the sender
    // for its local_uid() instead of relying on a number written here.
    sender->join_channel("", "bench", "", 0);
    receiver->join_channel("", "bench", "", 0);
    // The audience's own camera stays off: only the broadcaster's frames are delivered.
    Permissions::of(audience).set_granted(Permission::camera, false);
    // Both frame loops run in turn, the broadcaster first, so that joining is not part of what the
    // benchmark measures.
    for (int i = 0; i < 3; ++i) {
      broadcaster.run_frame();
      audience.run_frame();
    }
    Node& image = audience.create_node("mainImage");
    image.add_component<RawImage>();
    surface = &image.add_component<VideoSurface>();
    surface->set_user(sender->local_uid());
  }
};

// range(0): 0 the frame as it is, 1 the broadcaster's (10 pixels cropped off each side, turned
// by 180 degrees).
void BM_DeliverPushedFrameToSurface(benchmark::State& state) {
  Cast cast;
  std::vector<std::uint8_t> picture(kFrameBytes);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 31);
  ExternalVideoFrame frame;
  frame.buffer = picture;
  frame.stride = kWidth;
  frame.height = kHeight;
  if (state.range(0) == 1) {
    frame.crop_left = frame.crop_top = frame.crop_right = frame.crop_bottom = 10;
    frame.rotation = 180;
  }
  ColdMemcpy cold(picture.size());
  const long long copied_before = cast.sender->video_stats().bytes_copied + cast.receiver->video_stats().bytes_copied;
  const long long drawn_before = cast.receiver->video_stats().frames_drawn;
  double seconds = 0.0;
  for (auto _ : state) {
    cold.once();
    const auto start = std::chrono::steady_clock::now();
    cast.sender->push_video_frame(frame);
    deliver_rtc_events(cast.audience);
    const double delivered = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    seconds += delivered;
    state.SetIterationTime(delivered);
    ++frame.timestamp;
  }
  const double one_memcpy = cold.mean_seconds();
  const auto n = static_cast<double>(state.iterations());
  const long long copied =
      cast.sender->video_stats().bytes_copied + cast.receiver->video_stats().bytes_copied - copied_before;
  if (cast.receiver->video_stats().frames_drawn - drawn_before != state.iterations())
    state.SkipWithError("a frame did not reach the surface");
  state.counters["time_in_memcpys"] = seconds / n / one_memcpy;
  state.counters["bytes_in_memcpys"] = static_cast<double>(copied) / n / static_cast<double>(kFrameBytes);
  state.counters["cold_memcpy_ms"] = one_memcpy * 1000.0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFrameBytes));
}
BENCHMARK(BM_DeliverPushedFrameToSurface)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
