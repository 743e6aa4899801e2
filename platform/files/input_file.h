#pragma once
// The one way input files are opened: scenes, templates, the catalogue, rooms, scripts, settings,
// text resources and pictures. Only a regular file of a sane size is read, so that a device
// (`/dev/zero`) cannot fill the memory and a named pipe cannot block the run.

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// Far above any file of ours, far below what would exhaust the memory.
constexpr std::uintmax_t kMaxInputBytes = std::uintmax_t{64} << 20;

// Opens an input file for reading. FileError naming the file when it cannot be opened or is not a
// regular file (a folder, a device, a named pipe) of at most kMaxInputBytes. The descriptor is
// the caller's to close.
int open_input_file(const std::filesystem::path& file);
// Reads a whole input file as bytes, with the same checks.
std::string read_file(const std::filesystem::path& file);

}  // namespace platform
