// Headless rendering: a full frame at the phone's 1080 x 2340 with 200 meshes and a full UI
// canvas (with the run's peak memory); the renderer's own work on a 2,000-node tree with three
// cameras, at a small size so that rasterising does not hide it (with the frame thread's
// allocations); a frame with 2,000 live particles; frames with 100 to 10,000 stroke dots, beside
// their empty frame and the old draw of a sphere a dot; and reading back a 1920 x 1080 camera target
// against one memcpy of the same bytes; a text-heavy frame at 1440 x 3120, its texts at a steady
// size and growing every frame.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

#include "platform/core/app.h"
#include "platform/core/scene.h"
#include "platform/fx/particle_emitter.h"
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
// Allocations made by this thread: the frame loop's, not those of the rasteriser's threads.
thread_local std::uint64_t thread_allocations = 0;
}  // namespace

// Every plain form is replaced, so that what one of them allocates another can free (the
// sanitizers check that pairs match); not inlined, so that the compiler does not pair an inlined
// malloc with a free it cannot see.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++thread_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++thread_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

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

// A canvas of 24 texts at 1440 x 3120, six sizes from 36 to 200 pixels, wrapped lines with
// umlauts: most of the screen is glyphs.
std::vector<Text*> build_text_scene(App& app) {
  const char* kWords = "Übung: Sichern Sie die Unfallstelle, prüfen Sie Bewusstsein und Atmung der Person.";
  const float kSizes[] = {36, 48, 64, 96, 140, 200};
  Node& canvas = app.create_node("Canvas");
  canvas.add_component<Canvas>().reference_resolution = {1440, 3120};
  std::vector<Text*> texts;
  for (int i = 0; i < 24; ++i) {
    Node& label = app.create_node("Label", &canvas);
    auto& rt = label.add_component<RectTransform>();
    rt.anchor_min = {0.0f, 1.0f - (i + 1) / 24.0f};
    rt.anchor_max = {1.0f, 1.0f - i / 24.0f};
    rt.size_delta = {0, 0};
    auto& text = label.add_component<Text>();
    text.set_text(kWords);
    text.set_font_size(kSizes[i % 6]);
    text.set_color({1, 1, 1, 1});
    texts.push_back(&text);
  }
  return texts;
}

// With `growing:0` the texts keep their sizes; with `growing:1` each text is one pixel larger every
// frame (for 40 frames, then again from its first size), as in an animation of the size: new
// glyph sizes are rasterised every frame and the atlases' budget lets the oldest go. Counted: the
// glyph sizes held at the end and the most bytes their atlas pages held after a frame.
void BM_RenderFrame_1440x3120_Texts(benchmark::State& state) {
  App app(memory_options());
  app.screen().set_portrait_size(1440, 3120);
  auto owned = std::make_unique<GlRenderer>(make_offscreen_context(), true);
  const GlRenderer& renderer = *owned;
  app.set_renderer(std::move(owned));
  const std::vector<Text*> texts = build_text_scene(app);
  std::vector<float> first;
  for (const Text* t : texts) first.push_back(t->font_size());
  app.run_frame();
  glFinish();
  int frame = 0;
  std::size_t peak_atlas = 0;
  for (auto _ : state) {
    if (state.range(0) != 0) {
      ++frame;
      for (std::size_t i = 0; i < texts.size(); ++i) texts[i]->set_font_size(first[i] + static_cast<float>(frame % 40));
    }
    app.run_frame();
    glFinish();
    peak_atlas = std::max(peak_atlas, renderer.glyph_bytes());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["glyph_sizes"] = static_cast<double>(renderer.glyph_sizes().size());
  state.counters["glyph_atlas_MiB"] = static_cast<double>(peak_atlas) / (1024.0 * 1024.0);
}
BENCHMARK(BM_RenderFrame_1440x3120_Texts)->ArgName("growing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 2,000 nodes in 18 trees of 111 (a root, ten groups of ten), every tenth node a mesh (200), and
// three cameras: a map camera into a 256 x 256 target, the main camera on the screen and an
// overlay camera above it that draws layer 5 only (20 of the meshes). Without `draw`, no camera
// draws any layer: what is left of the renderer's work is finding what to draw.
void build_deep_scene(App& app, bool draw) {
  int made = 0;
  Node* overlay_parent = nullptr;
  while (made < 2000) {
    Node& root = app.create_node("Root" + std::to_string(made++));
    for (int g = 0; g < 10 && made < 2000; ++g) {
      Node& group = app.create_node("Group" + std::to_string(made++), &root);
      group.transform().set_local_position({0.3f * g - 1.5f, 0.0f, -2.0f - 0.1f * made / 111});
      for (int l = 0; l < 10 && made < 2000; ++l) {
        Node& leaf = app.create_node("Leaf" + std::to_string(made), &group);
        leaf.transform().set_local_position({0.0f, 0.15f * l - 0.7f, 0.0f});
        leaf.transform().set_local_scale(Vec3(0.08f));
        if (made % 10 == 0) {
          auto& mesh = leaf.add_component<MeshRenderer>();
          mesh.primitive = static_cast<Primitive>(made / 10 % 5);
          if (made % 100 == 0) leaf.set_layer(5);
        }
        overlay_parent = &leaf;
        ++made;
      }
    }
  }
  Node& map = app.create_node("Map");
  map.transform().set_local_position({0.0f, 6.0f, -2.0f});
  map.transform().set_local_rotation(glm::angleAxis(glm::radians(-90.0f), kRight));
  auto& map_camera = map.add_component<Camera>();
  map_camera.depth = -1;
  map_camera.target = std::make_shared<RenderTexture>(256, 256);
  app.create_node("Main Camera").add_component<Camera>();
  auto& overlay = overlay_parent->add_component<Camera>();
  overlay.depth = 1;
  overlay.culling_mask = 1u << 5;
  if (!draw)
    for (Camera* camera : app.scenes().current().components<Camera>()) camera->culling_mask = 0;
}

void BM_RenderFrame_2000Nodes_200Meshes_3Cameras(benchmark::State& state) {
  App app(memory_options());
  app.screen().set_portrait_size(270, 585);
  app.set_renderer(std::make_unique<GlRenderer>(make_offscreen_context(), true));
  build_deep_scene(app, state.range(0) != 0);
  app.run_frame();
  glFinish();
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = thread_allocations;
    app.run_frame();
    allocations += thread_allocations - before;
    glFinish();
  }
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderFrame_2000Nodes_200Meshes_3Cameras)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// 2,000 live particles in front of the camera (four emitters of 500: additive flames, smoke, a
// spray and sparks), a frame at the small size: their flight, the sort and the one instanced
// draw. Without `drawn`, the camera draws no layer: the particles fly and are gathered only.
void BM_RenderFrame_2000Particles(benchmark::State& state) {
  App app(memory_options());
  app.screen().set_portrait_size(270, 585);
  app.set_renderer(std::make_unique<GlRenderer>(make_offscreen_context(), true));
  auto& camera = app.create_node("Main Camera").add_component<Camera>();
  if (state.range(0) == 0) camera.culling_mask = 0;
  std::vector<ParticleEmitter*> all;
  for (int i = 0; i < 4; ++i) {
    Node& n = app.create_node("Emitter" + std::to_string(i));
    n.transform().set_position({static_cast<float>(i) - 1.5f, -1.0f, -4.0f});
    n.transform().set_local_rotation(glm::angleAxis(glm::radians(90.0f), kRight));
    auto& e = n.add_component<ParticleEmitter>();
    e.rate = 1000.0f;
    e.lifetime = 0.5f;
    e.speed = 3.0f;
    e.spread = 25.0f;
    e.start_size = 0.15f;
    e.end_size = 0.4f;
    e.start_color = {1.0f, 0.6f + 0.1f * i, 0.2f, 0.9f};
    e.blend = i % 2 ? ParticleEmitter::Blend::alpha : ParticleEmitter::Blend::additive;
    e.max_particles = 500;
    e.seed = i + 1;
    all.push_back(&e);
  }
  for (int i = 0; i < 60; ++i) app.run_frame();
  glFinish();
  std::uint64_t allocations = 0;
  std::size_t live = 0;
  for (auto _ : state) {
    const std::uint64_t before = thread_allocations;
    app.run_frame();
    allocations += thread_allocations - before;
    glFinish();
    for (const ParticleEmitter* e : all) live += e->particles().size();
  }
  state.counters["live"] = benchmark::Counter(static_cast<double>(live), benchmark::Counter::kAvgIterations);
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderFrame_2000Particles)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Stroke dots as the broadcaster's drawer leaves them: `dots` nodes under one anchor on layer 2,
// each a dot mesh (`Primitive::dot`) scaled 0.15, 5 units in front of the camera, in strokes of 41
// of one colour (four colours) spread over the view; the screen at 270 x 585 as above, or with
// `phone:1` at the phone's 1080 x 2340, where each dot covers 16 times the pixels. Before the
// timed frames, the same App runs frames with the anchor off (an empty frame: the baseline), so
// each row prints its own baseline and the cost a dot adds to the frame thread. With `batched:0`
// each dot is its own draw of a coarse sphere, as dots were drawn before (`GlRenderer::batch_dots`).
void BM_RenderFrame_Dots(benchmark::State& state) {
  const int dots = static_cast<int>(state.range(0));
  App app(memory_options());
  if (state.range(2) != 0)
    app.screen().set_portrait_size(1080, 2340);
  else
    app.screen().set_portrait_size(270, 585);
  auto owned = std::make_unique<GlRenderer>(make_offscreen_context(), true);
  GlRenderer& renderer = *owned;
  renderer.batch_dots = state.range(1) != 0;
  app.set_renderer(std::move(owned));
  app.create_node("Main Camera").add_component<Camera>();
  Node& anchor = app.create_node("DrawAnchor");
  const Color colours[] = {{0.9f, 0.1f, 0.2f, 1.0f}, {0.1f, 0.8f, 0.2f, 1.0f}, {0.1f, 0.3f, 0.9f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  std::mt19937 random(11);
  std::uniform_real_distribution<float> across(-1.1f, 1.1f), along(-2.4f, 2.4f);
  Vec3 at{0.0f};
  for (int i = 0; i < dots; ++i) {
    if (i % 41 == 0) at = {across(random), along(random), -5.0f};
    Node& dot = app.create_node("dot " + std::to_string(i), &anchor);
    dot.transform().set_local_position(at + Vec3(0.02f * static_cast<float>(i % 41), 0.0f, 0.0f));
    dot.transform().set_local_scale(Vec3(0.15f));
    dot.set_layer(2);
    auto& mesh = dot.add_component<MeshRenderer>();
    mesh.primitive = Primitive::dot;
    mesh.lit = false;
    mesh.color = colours[i / 41 % 4];
  }
  const auto thread_seconds = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  };
  anchor.set_active(false);
  for (int i = 0; i < 20; ++i) app.run_frame();
  glFinish();
  double empty = 1e9;
  for (int round = 0; round < 5; ++round) {
    const double start = thread_seconds();
    for (int i = 0; i < 50; ++i) {
      app.run_frame();
      glFinish();
    }
    empty = std::min(empty, (thread_seconds() - start) / 50.0);
  }
  anchor.set_active(true);
  app.run_frame();
  glFinish();
  double seconds = 0.0;
  for (auto _ : state) {
    const double start = thread_seconds();
    app.run_frame();
    glFinish();
    seconds += thread_seconds() - start;
  }
  const double frame = seconds / static_cast<double>(state.iterations());
  state.counters["dot_draws"] = static_cast<double>(renderer.draw_counts().dots);
  state.counters["empty_frame_us"] = empty * 1e6;
  state.counters["frame_thread_us"] = frame * 1e6;
  state.counters["per_dot_ns"] = dots ? (frame - empty) / dots * 1e9 : 0.0;
}
BENCHMARK(BM_RenderFrame_Dots)
    ->ArgNames({"dots", "batched", "phone"})
    ->ArgsProduct({{100, 1000, 10000}, {1, 0}, {0}})
    ->Args({10000, 1, 1})
    ->Args({10000, 0, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_ReadBack_1920x1080(benchmark::State& state) {
  App app(memory_options());
  app.set_renderer(std::make_unique<GlRenderer>(make_offscreen_context(), false));
  Node& eye = app.create_node("Eye");
  auto& camera = eye.add_component<Camera>();
  camera.follow_device = true;
  camera.target = std::make_shared<RenderTexture>(1920, 1080);
  app.run_frame();
  Texture picture;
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
