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

namespace {

// 50 boxes of a metre on a 10 x 5 grid, 3 m apart, and a car's box (4.3 x 1.44 x 1.8, as the
// crash car's) driven back and forth along the middle row, through five of them: the frame's
// collision pass (its sync included) with the car moving.
void BM_Collisions_MovingCarAgainst50Colliders(benchmark::State& state) {
  App app;
  for (int i = 0; i < 50; ++i) {
    Node& n = app.create_node("Post" + std::to_string(i));
    n.transform().set_position({static_cast<float>(i % 10) * 3.0f, 0.5f, static_cast<float>(i / 10) * 3.0f});
    n.add_component<BoxCollider>();
  }
  Node& car = app.create_node("Car");
  car.add_component<BoxCollider>().set_size({4.3f, 1.44f, 1.8f});
  app.physics().raise_collisions();
  float x = -3.0f, step = 0.05f;
  std::size_t touching = 0;
  for (auto _ : state) {
    x += step;
    if (x > 30.0f || x < -3.0f) step = -step;
    car.transform().set_position({x, 0.72f, 6.0f});
    app.physics().raise_collisions();
    touching += app.physics().touching_pairs();
  }
  state.counters["touching"] = benchmark::Counter(static_cast<double>(touching), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Collisions_MovingCarAgainst50Colliders);

}  // namespace
