// Physics benchmarks: a raycast against 500 colliders (the sync that every query starts with
// included), and the sync of a frame in which 50 of 500 nodes moved. Figures are recorded in
// docs/performance.md.

#include <benchmark/benchmark.h>

#include "platform/core/app.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

using namespace platform;

namespace {

// 500 boxes on a 25 x 20 grid in the plane z = 0, two units apart, each under a root of its own
// or, every tenth, under the box before it.
std::vector<Node*> grid(App& app) {
  std::vector<Node*> nodes;
  for (int i = 0; i < 500; ++i) {
    Node* parent = i % 10 == 9 ? nodes.back() : nullptr;
    Node& n = app.create_node("Box" + std::to_string(i), parent);
    n.transform().set_position({static_cast<float>(i % 25) * 2.0f, static_cast<float>(i / 25) * 2.0f, 0.0f});
    n.add_component<BoxCollider>();
    nodes.push_back(&n);
  }
  app.physics().sync();
  return nodes;
}

void BM_Raycast_500Colliders(benchmark::State& state) {
  App app;
  grid(app);
  int i = 0, hits = 0;
  for (auto _ : state) {
    // Down the z axis onto a box, or between the boxes (every fourth ray).
    const float x = static_cast<float>(i % 25) * 2.0f + (i % 4 == 3 ? 1.0f : 0.0f);
    const float y = static_cast<float>((i * 7) % 20) * 2.0f;
    const auto hit = app.physics().raycast({{x, y, 10.0f}, {0.0f, 0.0f, -1.0f}}, 100.0f);
    hits += hit ? 1 : 0;
    ++i;
  }
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_Raycast_500Colliders);

// A frame's sync after `moved` of the 500 nodes moved, spread evenly over the grid (with 50, every
// tenth node, each a root).
void BM_Sync_500Colliders(benchmark::State& state) {
  App app;
  const auto nodes = grid(app);
  const int moved = static_cast<int>(state.range(0));
  const int stride = moved > 0 ? 500 / moved : 1;
  float shift = 0.0f;
  for (auto _ : state) {
    shift = shift == 0.0f ? 0.25f : 0.0f;
    for (int k = 0; k < moved; ++k) {
      Node& n = *nodes[static_cast<std::size_t>(k * stride)];
      Vec3 p = n.transform().local_position();
      p.z = shift;
      n.transform().set_local_position(p);
    }
    app.physics().sync();
  }
  state.counters["moved"] = moved;
}
BENCHMARK(BM_Sync_500Colliders)->Arg(0)->Arg(50)->Arg(500);

}  // namespace
