// Loading against the size of what is loaded: scene files with many event bindings, catalogues
// with many entries, and node trees nested deeper and deeper. Each should take time in
// proportion to its size (the benchmark's complexity fit says which power it found). Figures are
// recorded in docs/performance.md.

#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/files/catalogue.h"
#include "platform/files/registration.h"
#include "platform/files/scene_file.h"
#include "platform/sim/temp_folder.h"

using namespace platform;
using nlohmann::json;

namespace {

class BenchHandler : public Behaviour {
 public:
  void Hit() {}
};
const Registration<BenchHandler> handler("BenchHandler", [](auto& t) { t.handler("Hit", &BenchHandler::Hit); });

// `count` buttons side by side under one canvas, each with a click bound to the manager, their
// sibling: every binding's path is resolved among `count` siblings.
std::string bindings_scene(int count) {
  json buttons = json::array();
  buttons.push_back({{"name", "Manager"}, {"components", {{{"type", "BenchHandler"}}}}});
  for (int i = 0; i < count; ++i)
    buttons.push_back(
        {{"name", "Button" + std::to_string(i)},
         {"components",
          {{{"type", "Button"},
            {"events",
             {{"onClick", {{{"node", "Canvas/Manager"}, {"component", "BenchHandler"}, {"handler", "Hit"}}}}}}}}}});
  return json{{"nodes", {{{"name", "Canvas"}, {"children", buttons}}}}}.dump();
}

void BM_LoadBindings(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const TempFolder folder("bench");
  const auto file = folder.write("bindings.json", bindings_scene(count));
  App app;
  for (auto _ : state) benchmark::DoNotOptimize(load_scene_file(app, file, "bench", -1)->node_count());
  state.SetComplexityN(count);
}
BENCHMARK(BM_LoadBindings)->RangeMultiplier(2)->Range(1 << 10, 64 << 10)->Unit(benchmark::kMillisecond)->Complexity();

// A catalogue of `count` scenes, all in one small file.
void BM_LoadCatalogue(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const TempFolder folder("bench");
  folder.write("scene.json", R"({"nodes": []})");
  json scenes = json::array();
  for (int i = 0; i < count; ++i) scenes.push_back({{"name", "Scene" + std::to_string(i)}, {"file", "scene.json"}});
  const auto file = folder.write("catalogue.json", json{{"scenes", scenes}}.dump());
  for (auto _ : state) benchmark::DoNotOptimize(Catalogue::load(file).size());
  state.SetComplexityN(count);
}
BENCHMARK(BM_LoadCatalogue)->RangeMultiplier(2)->Range(1 << 10, 64 << 10)->Unit(benchmark::kMillisecond)->Complexity();

// 64 chains of `depth` nodes, each node the only child of the one before: the same file size
// per level at every depth.
void BM_LoadNesting(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  std::string chain;
  for (int i = 0; i < depth; ++i) chain += R"({"name": "n", "children": [)";
  for (int i = 0; i < depth; ++i) chain += "]}";
  std::string text = R"({"nodes": [)";
  for (int i = 0; i < 64; ++i) text += (i ? "," : "") + chain;
  const TempFolder folder("bench");
  const auto file = folder.write("nesting.json", text + "]}");
  App app;
  for (auto _ : state) benchmark::DoNotOptimize(load_scene_file(app, file, "bench", -1)->node_count());
  state.SetComplexityN(depth);
}
BENCHMARK(BM_LoadNesting)->RangeMultiplier(2)->Range(16, Node::max_depth)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
