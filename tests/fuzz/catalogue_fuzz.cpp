// The scene catalogue, read from a folder that holds the shipped scene files, so that entries
// naming them are read to the end. A catalogue that is read finds each of its scenes by name at
// its own build index.

#include <cstdlib>

#include "fuzz_input.h"

namespace {
void link_shipped_scenes() {
  for (const auto& entry : std::filesystem::directory_iterator(platform::default_resources() / "scenes")) {
    std::error_code ec;
    std::filesystem::create_symlink(entry.path(), fuzz::folder() / entry.path().filename(), ec);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool linked = (link_shipped_scenes(), true);
  (void)linked;
  const auto file = fuzz::as_file("fuzzed-catalogue.json", data, size);
  platform::Catalogue catalogue;
  try {
    catalogue = platform::Catalogue::load(file);
  } catch (const platform::FileError&) {
    return 0;
  }
  for (int i = 0; i < catalogue.size(); ++i)
    if (catalogue.index_of(catalogue.entry(i).name) != i) std::abort();
  return 0;
}
