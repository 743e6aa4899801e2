// Engine core benchmarks: a busy frame, tag lookups against tree size, memory per node, and
// loading a large scene file. Figures are recorded in docs/performance.md.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/files/registration.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"
#include "platform/sim/temp_folder.h"

using namespace platform;

namespace {

// Builds node trees and scene text of a chosen size and measures frames, lookups by tag and by
// name, heap use and loading on them. build_tree gives each of the twelve tags below to one leaf,
// so that every tag lookup has something to find, and attaches the behaviours that make a frame
// busy. The generated scene text names the same behaviour by its registered string, so the two
// strings must change together.
const char* const kTags[] = {"scrollview", "checkbox1", "checkbox2", "checkbox3", "checkbox4", "checkbox5",
                             "particle1",  "particle2", "particle3", "particle4", "particle5", "obstacle"};

// Does what the app's per-frame lookups do: twelve tag lookups per frame.
class Looker : public Behaviour {
 public:
  // found[i] belongs to kTags[i], so this size, the loop bound below and the list of tags must
  // change together.
  Handle<Node> found[12];
  int seen = 0;
  void on_update() override {
    for (int i = 0; i < 12; ++i) found[i] = app().find_with_tag(kTags[i]);
    seen += static_cast<int>(app().find_all_with_tag("obstacle").size());
  }
};
const Registration<Looker> looker("BenchLooker");

// A tree of `count` nodes: roots of 10 children each, two levels deep under each root, with one
// node per tag somewhere in the middle and `behaviours` lookers spread over it.
void build_tree(App& app, int count, int behaviours) {
  int made = 0, tag = 0, with_behaviour = 0;
  // The step between lookers: 2000 nodes and 100 behaviours give 20. The max keeps it from
  // becoming 0, which would make the modulo below a division by zero. Without behaviours the step
  // is count + 1, which made never reaches.
  const int every = behaviours > 0 ? std::max(1, count / behaviours) : count + 1;
  while (made < count) {
    Node& root = app.create_node("Root" + std::to_string(made));
    ++made;
    for (int i = 0; i < 10 && made < count; ++i) {
      Node& mid = app.create_node("Mid" + std::to_string(made), &root);
      ++made;
      for (int j = 0; j < 10 && made < count; ++j) {
        Node& leaf = app.create_node("Leaf" + std::to_string(made), &mid);
        ++made;
        // The tags go out in the order of kTags once half of the nodes exist. With 100 nodes they
        // land on the leaves made 51st to 56th and 58th to 63rd, since the 57th is a middle node.
        if (made > count / 2 && tag < 12) leaf.set_tag(kTags[tag++]);
        if (made % every == 0 && with_behaviour < behaviours) {
          leaf.add_component<Looker>();
          ++with_behaviour;
        }
      }
    }
  }
}

void BM_Frame_2000Nodes_100Behaviours_12TagLookups(benchmark::State& state) {
  App app;
  build_tree(app, 2000, 100);
  app.run_frame();
  for (auto _ : state) app.run_frame();
  state.counters["lookups/frame"] = 1300;
}
BENCHMARK(BM_Frame_2000Nodes_100Behaviours_12TagLookups);

void BM_TagLookup(benchmark::State& state) {
  App app;
  build_tree(app, static_cast<int>(state.range(0)), 0);
  app.run_frame();
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(app.find_with_tag(kTags[i++ % 12]));
}
BENCHMARK(BM_TagLookup)->Arg(100)->Arg(10000);

void BM_NameLookup(benchmark::State& state) {
  App app;
  build_tree(app, static_cast<int>(state.range(0)), 0);
  app.run_frame();
  // Names carry the value of made before the node was counted, so this leaf exists at both sizes,
  // under Mid34 of Root0.
  for (auto _ : state) benchmark::DoNotOptimize(app.find("Leaf42"));
}
BENCHMARK(BM_NameLookup)->Arg(100)->Arg(10000);

void BM_MemoryPerNode(benchmark::State& state) {
  const int count = 10000;
  double per_node = 0;
  for (auto _ : state) {
    App app;
    // Read after the App exists, so that its own allocations stay out of the difference and only
    // the tree's remain.
    const auto before = mallinfo2().uordblks;
    build_tree(app, count, 0);
    const auto after = mallinfo2().uordblks;
    per_node = static_cast<double>(after - before) / count;
  }
  state.counters["bytes/node"] = per_node;
}
BENCHMARK(BM_MemoryPerNode)->Iterations(3)->Unit(benchmark::kMillisecond);

std::string scene_file_text(int count) {
  nlohmann::json nodes = nlohmann::json::array();
  int made = 0;
  while (made < count) {
    nlohmann::json root = {{"name", "Root" + std::to_string(made++)}, {"children", nlohmann::json::array()}};
    for (int i = 0; i < 20 && made < count; ++i) {
      nlohmann::json child = {{"name", "Child" + std::to_string(made)},
                              {"tag", made % 50 == 0 ? "obstacle" : ""},
                              {"position", {1.0, 2.0, 3.0}},
                              {"rotation", {0.0, 90.0, 0.0}}};
      if (made % 20 == 0) child["components"] = {{{"type", "BenchLooker"}}};
      ++made;
      root["children"].push_back(child);
    }
    // push_back copies root, so its children have to be in it by now.
    nodes.push_back(root);
  }
  return nlohmann::json{{"nodes", nodes}}.dump(1);
}

void BM_LoadSceneFile_2000Nodes(benchmark::State& state) {
  const TempFolder folder("bench");
  const auto file = folder.write("scene.json", scene_file_text(2000));
  App app;
  for (auto _ : state) {
    auto scene = load_scene_file(app, file, "bench", -1);
    benchmark::DoNotOptimize(scene->node_count());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_LoadSceneFile_2000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
