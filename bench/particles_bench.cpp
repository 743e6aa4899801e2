// Particles on the frame loop without a renderer: a frame (of the null renderer) with 2,000 live
// particles in four emitters, and the same with every particle cast against 50 colliders, as a
// spray's are. Figures are recorded in docs/performance.md.

#include <benchmark/benchmark.h>

#include "platform/core/app.h"
#include "platform/fx/particle_emitter.h"
#include "platform/physics/collider.h"

using namespace platform;

namespace {

// Four emitters of 500 live particles each (1,000 a second for half a second), fanning out.
std::vector<ParticleEmitter*> emitters(App& app, bool collisions) {
  std::vector<ParticleEmitter*> out;
  for (int i = 0; i < 4; ++i) {
    Node& n = app.create_node("Emitter" + std::to_string(i));
    n.transform().set_position({static_cast<float>(i) - 1.5f, 0.0f, 0.0f});
    auto& e = n.add_component<ParticleEmitter>();
    e.rate = 1000.0f;
    e.lifetime = 0.5f;
    e.speed = 4.0f;
    e.spread = 30.0f;
    e.gravity = 2.0f;
    e.max_particles = 500;
    e.collisions = collisions;
    e.seed = i + 1;
    out.push_back(&e);
  }
  return out;
}

void BM_ParticleFrame_2000Live(benchmark::State& state) {
  App app;
  const bool collisions = state.range(0) != 0;
  const auto all = emitters(app, collisions);
  if (collisions)
    for (int i = 0; i < 50; ++i) {
      Node& n = app.create_node("Box" + std::to_string(i));
      n.transform().set_position({static_cast<float>(i % 10) * 0.5f - 2.25f, static_cast<float>(i / 10) * 0.5f - 1.0f, -1.2f});
      n.add_component<BoxCollider>().set_size(Vec3(0.4f));
    }
  for (int i = 0; i < 60; ++i) app.run_frame();
  std::size_t live = 0;
  for (auto _ : state) {
    app.run_frame();
    for (const ParticleEmitter* e : all) live += e->particles().size();
  }
  state.counters["live"] = benchmark::Counter(static_cast<double>(live), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ParticleFrame_2000Live)->ArgName("colliding")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
