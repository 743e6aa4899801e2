#pragma once
// PNG files: screenshots out, sprites in.

#include <filesystem>

#include "platform/render/texture.h"

namespace platform {

// Writes a texture (BGRA, rows from the top) as an RGBA PNG; FileError when it cannot.
void write_png(const std::filesystem::path& file, const Texture& picture);
// Reads a PNG of any colour type into BGRA rows from the top; FileError when it cannot.
Texture read_png(const std::filesystem::path& file);

}  // namespace platform
