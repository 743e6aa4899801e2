// Data-stream messages of a cast, as the broadcaster's drawer receives them from the audience:
// the input is read as a stroke message (a message read must write and read back to the same
// floats), then handed to a drawer in a small scene as the engine hands it over, and the frame
// that removes what it drew is run.

#include <bit>
#include <cstdlib>
#include <vector>

#include "fuzz_input.h"
#include "platform/core/scene_manager.h"
#include "platform/files/json_file.h"
#include "remote/DrawmarkModel.h"
#include "remote/RemoteDrawer.h"

namespace {

bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

void round_trip(const DrawmarkModel& read) {
  const DrawmarkModel again = DrawmarkModel::from_json(read.to_json());
  const bool colour = same(again.color.r, read.color.r) && same(again.color.g, read.color.g) &&
                      same(again.color.b, read.color.b) && same(again.color.a, read.color.a);
  bool points = again.points.size() == read.points.size();
  for (std::size_t i = 0; points && i < read.points.size(); ++i)
    points = same(again.points[i].x, read.points[i].x) && same(again.points[i].y, read.points[i].y);
  if (!colour || !points) std::abort();
}

struct Broadcaster {
  std::unique_ptr<platform::App> app = fuzz::quiet_app();
  RemoteDrawer* drawer = nullptr;

  Broadcaster() {
    app->scenes().open_json(platform::parse_json(R"({
      "templates": {"Dot": {"components": [{"type": "MeshRenderer", "fields": {"primitive": "dot"}}]}},
      "nodes": [
        {"name": "RenderCamera", "components": [{"type": "Camera", "fields": {"targetSize": [192, 108]}}]},
        {"name": "AR Session Origin", "children": [{"name": "Reference"}]},
        {"name": "Drawer", "components": [{"type": "RemoteDrawer", "fields": {
          "referenceObject": "AR Session Origin/Reference", "dotPrefab": {"template": "Dot"}}}]}]})",
                                                 "stroke-fuzz.json"),
                            "stroke-fuzz.json", "stroke-fuzz");
    app->run_frame();
    drawer = app->find("Drawer")->get_component<RemoteDrawer>();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    round_trip(DrawmarkModel::from_json(fuzz::text_of(data, size)));
  } catch (const platform::Failure&) {
  }
  static Broadcaster broadcaster;
  const std::vector<std::uint8_t> message(data, data + size);
  broadcaster.drawer->HandleStreamMessage(1, 1, message, static_cast<int>(size));
  if (platform::Node* anchor = broadcaster.drawer->anchorGO.try_get()) broadcaster.app->destroy(*anchor);
  broadcaster.drawer->anchorGO.reset();
  broadcaster.app->run_frame();
  return 0;
}
