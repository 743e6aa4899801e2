// Runner scripts: the input is read as a script and, when it writes no files, played on the test
// form scene for at most 120 frames. Scripts that take screenshots or write dumps are only read:
// their files would land wherever the fuzzed names point.

#include <variant>

#include "fuzz_input.h"
#include "platform/core/scene_manager.h"
#include "platform/files/json_file.h"
#include "platform/runner/script.h"

#ifndef RESCUE_AR_TEST_DATA
#error "RESCUE_AR_TEST_DATA must name the tests' data folder"
#endif

namespace {
bool writes_files(const platform::Script& script) {
  for (const auto& step : script.steps())
    if (std::holds_alternative<platform::ScreenshotStep>(step.what) ||
        std::holds_alternative<platform::DumpStep>(step.what))
      return true;
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<platform::Script> script;
  try {
    script = platform::Script::parse(platform::parse_json(fuzz::text_of(data, size), "fuzz.json"), "fuzz.json");
  } catch (const platform::FileError&) {
    return 0;
  }
  if (writes_files(*script)) return 0;
  auto app = fuzz::quiet_app();
  app->scenes().open_file(std::filesystem::path(RESCUE_AR_TEST_DATA) / "scenes" / "form.json");
  try {
    platform::ScriptPlayer player(*app, std::move(*script));
    for (int frame = 0; frame < 120 && !player.finished(); ++frame) {
      player.play_due();
      app->run_frame();
      player.frame_ran();
    }
  } catch (const platform::FileError&) {
  }
  return 0;
}
