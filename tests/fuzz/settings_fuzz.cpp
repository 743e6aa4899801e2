// The settings file: whatever it holds, reading it logs what is wrong and leaves the settings
// either all the file's or all the defaults.

#include "fuzz_input.h"
#include "platform/services/log.h"
#include "platform/services/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Log log;
  log.add_sink(std::make_shared<platform::LogCapture>());
  platform::Settings settings;
  settings.read_file(fuzz::as_file("settings.conf", data, size), log);
  settings.describe();
  return 0;
}
