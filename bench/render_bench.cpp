// Headless rendering: a full frame at the phone's 1080 x 2340 with 200 meshes and a full UI
// canvas (with the run's peak memory), and reading back a 1920 x 1080 camera target against one
// memcpy of the same bytes.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <random>

#include "platform/core/app.h"
#include "platform/render/camera.h"
#include "platform/render/gl.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

using namespace platform;

namespace {

AppOptions memory_options() {
  AppOptions options;
  options.preferences = std::make_shared<MemoryBackend>();
  return options;
}

void build_busy_scene(App& app) {
  Node& eye = app.create_node("Main Camera");
  eye.add_component<Camera>().follow_device = true;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> spread(-3.0f, 3.0f), height(0.1f, 1.5f), size(0.05f, 0.3f);
  for (int i = 0; i < 200; ++i) {
    Node& n = app.create_node("Mesh" + std::to_string(i));
    n.transform().set_local_position({spread(random), height(random), spread(random) - 1.0f});
    n.transform().set_local_scale(Vec3(size(random)));
    auto& mesh = n.add_component<MeshRenderer>();
    mesh.primitive = static_cast<Primitive>(i % 5);
    mesh.color = {0.2f + 0.003f * i, 0.5f, 0.8f - 0.003f * i, 1.0f};
  }
  Node& canvas = app.create_node("Canvas");
  canvas.add_component<Canvas>();
  for (int row = 0; row < 12; ++row)
    for (int col = 0; col < 4; ++col) {
      Node& button = app.create_node("Button", &canvas);
      auto& rt = button.add_component<RectTransform>();
      rt.anchor_min = rt.anchor_max = {(col + 0.5f) / 4.0f, (row + 0.5f) / 12.0f};
      rt.size_delta = {240.0f, 150.0f};
      button.add_component<Image>().set_color({1.0f, 1.0f, 1.0f, 0.6f});
      button.add_component<Button>();
      Node& label = app.create_node("Label", &button);
      auto& lrt = label.add_component<RectTransform>();
      lrt.anchor_min = {0, 0};
      lrt.anchor_max = {1, 1};
      lrt.size_delta = {0, 0};
      auto& text = label.add_component<Text>();
      text.set_text("Übung " + std::to_string(row * 4 + col));
      text.set_font_size(40);
      text.set_alignment(TextAnchor::middle_center);
      text.set_color({0, 0, 0, 1});
    }
}

void BM_RenderFrame_1080x2340_200Meshes_FullCanvas(benchmark::State& state) {
  App app(memory_options());
  app.set_renderer(std::make_unique<GlRenderer>(make_offscreen_context(), true));
  build_busy_scene(app);
  app.run_frame();
  for (auto _ : state) {
    app.run_frame();
    glFinish();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_RenderFrame_1080x2340_200Meshes_FullCanvas)->Unit(benchmark::kMillisecond);

void BM_ReadBack_1920x1080(benchmark::State& state) {
  App app(memory_options());
  app.set_renderer(std::make_unique<GlRenderer>(make_offscreen_context(), false));
  Node& eye = app.create_node("Eye");
  auto& camera = eye.add_component<Camera>();
  camera.follow_device = true;
  camera.target = std::make_shared<RenderTexture>(1920, 1080);
  app.run_frame();
  Picture picture;
  app.renderer().read_pixels(app, *camera.target, picture);
  for (auto _ : state) {
    app.renderer().read_pixels(app, *camera.target, picture);
    benchmark::DoNotOptimize(picture.bgra.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1920 * 1080 * 4);
}
BENCHMARK(BM_ReadBack_1920x1080)->Unit(benchmark::kMillisecond);

void BM_Memcpy_1920x1080(benchmark::State& state) {
  std::vector<std::uint8_t> from(1920 * 1080 * 4, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1920 * 1080 * 4);
}
BENCHMARK(BM_Memcpy_1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
