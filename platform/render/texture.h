#pragma once
// A CPU-side picture: what a raw image shows (a video frame, a camera's read-back).

#include <cstdint>
#include <vector>

namespace platform {

struct Texture {
  int width = 0;
  int height = 0;
  // 8-bit blue, green, red, alpha per pixel; rows from the top of the picture down.
  std::vector<std::uint8_t> bgra;
  // Bumped whenever the pixels change, so a renderer knows to upload them again.
  std::uint64_t version = 0;
};

}  // namespace platform
