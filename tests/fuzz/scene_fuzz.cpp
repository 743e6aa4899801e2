// Scene and template files: the input is read as a scene file, opened and run for a few frames
// with a tap in the middle of the screen (so that its behaviours' hooks and its bindings run on
// what it set), and read again as a template file.

#include "fuzz_input.h"
#include "platform/core/scene_manager.h"
#include "platform/files/json_file.h"
#include "platform/files/scene_file.h"
#include "platform/services/input.h"
#include "platform/services/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Json document;
  try {
    document = platform::parse_json(fuzz::text_of(data, size), "fuzz.json");
  } catch (const platform::FileError&) {
    return 0;
  }
  auto app = fuzz::quiet_app();
  try {
    platform::build_template(*app, document, "fuzz.json");
  } catch (const platform::FileError&) {
  }
  try {
    app->scenes().open_json(document, "fuzz.json", "fuzz");
  } catch (const platform::FileError&) {
    return 0;
  }
  const platform::Vec2 centre = app->screen().size() * 0.5f;
  app->run_frame();
  app->input().finger_down(0, centre);
  app->run_frame();
  app->input().finger_up(0, centre);
  app->run_frame();
  return 0;
}
