// Animation benchmarks: step 7's animation update for 200 controllers of 10 tracks each, playing
// and held (speed 0, as the crash cars wait). Figures are recorded in docs/performance.md.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/anim/animation_update.h"
#include "platform/anim/animator.h"
#include "platform/core/app.h"

using namespace platform;

namespace {

// Four keys over two seconds, each with another ease; the state loops, so that it plays forever.
std::vector<Keyframe> keys(AnimatedProperty property, float phase) {
  std::vector<Keyframe> out;
  const Ease eases[] = {Ease::linear, Ease::in, Ease::out, Ease::in_out};
  for (int k = 0; k < 4; ++k) {
    const float t = static_cast<float>(k) * 0.6f;
    const float a = phase + static_cast<float>(k);
    const Vec4 value = property == AnimatedProperty::rotation
                           ? xyzw_of(rotation_from_euler({a * 10.0f, a * 25.0f, 0.0f}))
                           : Vec4(a, 1.0f + 0.1f * a, -a, 0.0f);
    out.push_back({t, value, eases[k]});
  }
  return out;
}

// 200 rigs of a root and 10 children; each rig's Animator moves its children: 4 positions, 3
// rotations and 3 scales. Every child has a grandchild, which moves with it.
std::vector<Node*> rigs(App& app, float speed) {
  const AnimatedProperty kinds[] = {AnimatedProperty::position, AnimatedProperty::rotation, AnimatedProperty::scale};
  std::vector<Node*> moved;
  for (int r = 0; r < 200; ++r) {
    Node& root = app.create_node("Rig" + std::to_string(r));
    AnimationState state{"play", true, 2.0f, {}};
    for (int c = 0; c < 10; ++c) {
      const std::string name = "Part" + std::to_string(c);
      Node& part = app.create_node(name, &root);
      app.create_node("Tip", &part);
      moved.push_back(&part);
      const AnimatedProperty kind = c < 4 ? kinds[0] : c < 7 ? kinds[1] : kinds[2];
      state.tracks.push_back({name, kind, keys(kind, static_cast<float>(r + c))});
    }
    auto& anim = root.add_component<Animator>();
    anim.set_layers({{"Base", "", {state}}});
    anim.set_speed(speed);
  }
  return moved;
}

void BM_Animation_200Controllers_10Tracks(benchmark::State& state) {
  App app;
  const float speed = static_cast<float>(state.range(0));
  const auto moved = rigs(app, speed);
  // The first update finds the tracks' nodes.
  app.clock().advance();
  update_animation(app);
  for (auto _ : state) {
    app.clock().advance();
    const auto start = std::chrono::steady_clock::now();
    update_animation(app);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // What the renderer and the physics world do after it, untimed: the poses are read, so that
    // the next frame's changes invalidate them again.
    for (Node* n : moved) benchmark::DoNotOptimize(n->children().front()->transform().local_to_world());
  }
  state.counters["playing"] = speed;
}
BENCHMARK(BM_Animation_200Controllers_10Tracks)->Arg(1)->Arg(0)->UseManualTime();

}  // namespace
