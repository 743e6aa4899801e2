// A UI raycast over a canvas of 200 widgets (a grid of buttons with labels on panels).

#include <benchmark/benchmark.h>

#include "platform/core/app.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/raycaster.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

using namespace platform;

namespace {

void BM_UiRaycast_200Widgets(benchmark::State& state) {
  AppOptions options;
  options.preferences = std::make_shared<MemoryBackend>();
  App app(options);
  Node& canvas = app.create_node("Canvas");
  canvas.add_component<Canvas>();
  canvas.add_component<UiRaycaster>();
  int widgets = 0;
  for (int row = 0; row < 10; ++row) {
    Node& panel = app.create_node("Row" + std::to_string(row), &canvas);
    auto& prt = panel.add_component<RectTransform>();
    // Each row takes a tenth of the canvas height: row 3 spans 0.3 to 0.4.
    prt.anchor_min = {0.0f, row / 10.0f};
    prt.anchor_max = {1.0f, (row + 1) / 10.0f};
    prt.size_delta = {0.0f, 0.0f};
    panel.add_component<Image>();
    ++widgets;
    // A full row counts 21 widgets: the panel, ten buttons and ten labels. Nine rows make 189, the
    // tenth panel 190, and five more buttons with their labels reach 200, where the first
    // condition ends the loop. The last row is therefore half filled.
    for (int col = 0; widgets < 200 && col < 10; ++col) {
      Node& button = app.create_node("Button" + std::to_string(col), &panel);
      auto& rt = button.add_component<RectTransform>();
      // Both anchors meet in the middle of the column's tenth: column 3 sits at 0.35.
      rt.anchor_min = rt.anchor_max = {(col + 0.5f) / 10.0f, 0.5f};
      rt.size_delta = {90.0f, 180.0f};
      button.add_component<Image>();
      button.add_component<Button>();
      Node& label = app.create_node("Label", &button);
      auto& lrt = label.add_component<RectTransform>();
      lrt.anchor_min = {0.0f, 0.0f};
      lrt.anchor_max = {1.0f, 1.0f};
      lrt.size_delta = {0.0f, 0.0f};
      label.add_component<Text>();
      widgets += 2;
    }
  }
  // One frame runs before the timing, so that first-frame work stays out of the measured raycasts.
  app.run_frame();
  std::size_t hits = 0;
  // The hit counts are summed and handed to DoNotOptimize, so the compiler cannot treat the
  // results as unused.
  for (auto _ : state) hits += app.ui().raycast({540.0f, 1300.0f}).size();
  benchmark::DoNotOptimize(hits);
  state.counters["widgets"] = widgets;
}
BENCHMARK(BM_UiRaycast_200Widgets);

}  // namespace
