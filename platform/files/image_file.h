#pragma once
// PNG files: screenshots out, sprites in.

#include <filesystem>

#include "platform/render/render_backend.h"

namespace platform {

// Writes a picture (BGRA, rows from the top) as an RGBA PNG; FileError when it cannot.
void write_png(const std::filesystem::path& file, const Picture& picture);
// Reads a PNG of any colour type into BGRA rows from the top; FileError when it cannot.
Picture read_png(const std::filesystem::path& file);

}  // namespace platform
