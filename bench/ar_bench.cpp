// AR benchmarks: a raycast from the screen and the placement indicator's frame with 20 detected
// planes, and plane detection per camera picture in the shipped room. Figures are recorded in
// docs/performance.md.

#include <benchmark/benchmark.h>

#include <vector>

#include "placement/PlacementIndicator.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/device.h"
#include "platform/ar/pose_driver.h"
#include "platform/ar/raycast_manager.h"
#include "platform/ar/room.h"
#include "platform/core/app.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"

using namespace platform;

namespace {

AppOptions options() {
  AppOptions o;
  o.preferences = std::make_shared<MemoryBackend>();
  return o;
}

// A 12 x 12 m floor and 19 boxes of different heights in a grid, all seen from 9 m above: 20
// planes, each tracked and fully seen.
struct TwentyPlanes {
  App app{options()};
  Node* indicator = nullptr;
  ArRaycastManager* rays = nullptr;

  TwentyPlanes() {
    Room room;
    room.floor_size = {12.0f, 12.0f};
    for (int i = 0; i < 19; ++i) {
      RoomBox box;
      box.name = "Box" + std::to_string(i);
      box.base = {-4.5f + 2.25f * static_cast<float>(i % 5), 0.0f, -4.5f + 2.25f * static_cast<float>(i / 5)};
      box.size = {1.0f, 0.3f + 0.1f * static_cast<float>(i), 1.0f};
      box.yaw = 7.0f * static_cast<float>(i);
      room.boxes.push_back(box);
    }
    room.ar.range = 30.0f;
    room.ar.detect_after = 0.1;
    room.ar.estimated_for = 0.1;
    room.ar.field_of_view = 90.0f;
    app.device().set_room(room);
    app.device().set_pose({{0.0f, 9.0f, 0.0f}, 0.0f, -89.0f});
    app.screen().set_portrait_size(2000, 2000);
    Node& camera = app.create_node("AR Camera");
    camera.add_component<Camera>().field_of_view = 90.0f;
    camera.add_component<ArPoseDriver>();
    rays = &app.create_node("AR Session Origin").add_component<ArRaycastManager>();
    indicator = &app.create_node("Indicator");
    app.create_node("Visual", indicator);
    indicator->add_component<PlacementIndicator>();
    for (int i = 0; i < 60; ++i) app.run_frame();
  }
};

void BM_Raycast_20Planes(benchmark::State& state) {
  TwentyPlanes scene;
  if (scene.app.ar().planes().size() != 20) state.SkipWithError("not every plane was found");
  std::vector<ArRaycastHit> hits;
  const Vec2 centre = scene.app.screen().size() * 0.5f;
  for (auto _ : state) {
    scene.rays->raycast(centre, hits, TrackableType::all_planes);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_Raycast_20Planes);

void BM_IndicatorUpdate_20Planes(benchmark::State& state) {
  TwentyPlanes scene;
  auto* indicator = scene.indicator->get_component<PlacementIndicator>();
  for (auto _ : state) {
    indicator->on_update();
    benchmark::DoNotOptimize(scene.indicator->transform().position());
  }
}
BENCHMARK(BM_IndicatorUpdate_20Planes);

// One camera picture of the shipped room while the phone turns slowly (the hulls keep growing for
// a while, then only the view is clipped against each surface).
void BM_PlaneDetection_ShippedRoom_PerPicture(benchmark::State& state) {
  App app(options());
  app.device().room();
  ArSession& ar = app.ar();
  const double picture = 1.0 / ar.camera_frame_rate();
  double now = 0.0;
  for (auto _ : state) {
    app.device().turn(1.0f, 0.0f);
    now += picture;
    benchmark::DoNotOptimize(ar.update(now, {1080.0f, 2340.0f}));
  }
  state.counters["planes"] = static_cast<double>(ar.planes().size());
}
BENCHMARK(BM_PlaneDetection_ShippedRoom_PerPicture);

}  // namespace

BENCHMARK_MAIN();
