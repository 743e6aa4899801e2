// Room files of the simulated AR world, read from a file as the device reads them.

#include "fuzz_input.h"
#include "platform/ar/room.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    platform::Room::load(fuzz::as_file("fuzzed-room.json", data, size));
  } catch (const platform::FileError&) {
  }
  return 0;
}
