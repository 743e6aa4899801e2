/*
 * Paints a test picture in place of a real camera: eight colour bars above a grey ramp, with a
 * white block that moves from picture to picture. One row of each pattern is built and copied down
 * the picture, and the block is painted last, over both. The frame number alone places the block,
 * so the caller has to count it up.
 */
#include "platform/rtc/simulated_camera.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::array<std::uint8_t, 4> camera_bar_bgra(int bar) {
  // Red, green and blue on or off, in the order of a broadcast test card.
  static constexpr int kRgb[8] = {0b111, 0b110, 0b011, 0b010, 0b101, 0b100, 0b001, 0b000};
  const int rgb = kRgb[std::clamp(bar, 0, 7)];
  auto level = [](bool on) { return static_cast<std::uint8_t>(on ? 235 : 16); };
  // Blue comes first in memory, so the lowest bit does too: bar 1 is 0b110 and gives 16, 235, 235,
  // 255, which is yellow.
  return {level(rgb & 0b001), level(rgb & 0b010), level(rgb & 0b100), 255};
}

std::shared_ptr<VideoFrame> camera_picture(int width, int height, long long number, CameraDirection direction) {
  auto frame = std::make_shared<VideoFrame>();
  frame->width = width;
  frame->height = height;
  frame->timestamp = number;
  frame->serial = VideoFrame::next_serial();
  frame->bgra.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  const int bars_end = height * 3 / 4;
  std::vector<std::uint8_t> bar_row(static_cast<std::size_t>(width) * 4), ramp_row(bar_row.size());
  for (int x = 0; x < width; ++x) {
    // At width 640, column 100 falls in bar 1, or in bar 6 for the front camera.
    int bar = x * 8 / width;
    if (direction == CameraDirection::front) bar = 7 - bar;
    std::memcpy(&bar_row[static_cast<std::size_t>(x) * 4], camera_bar_bgra(bar).data(), 4);
    const auto grey = static_cast<std::uint8_t>(width > 1 ? x * 255 / (width - 1) : 0);
    const std::uint8_t ramp[4] = {grey, grey, grey, 255};
    std::memcpy(&ramp_row[static_cast<std::size_t>(x) * 4], ramp, 4);
  }
  for (int y = 0; y < height; ++y)
    std::memcpy(&frame->bgra[static_cast<std::size_t>(y) * bar_row.size()], (y < bars_end ? bar_row : ramp_row).data(),
                bar_row.size());
  // The block: an eighth of the height, a sixteenth of the width, one step of 16 along the line.
  const int side = std::max(1, height / 8), block_w = std::max(1, width / 16);
  // At width 640, number 17 puts the block at column 40; every 16 pictures it starts again at 0.
  const int x0 = static_cast<int>(number % 16) * width / 16;
  const int y0 = std::clamp(bars_end - side / 2, 0, std::max(0, height - side));
  for (int y = y0; y < std::min(height, y0 + side); ++y)
    std::memset(&frame->bgra[(static_cast<std::size_t>(y) * width + x0) * 4], 255,
                static_cast<std::size_t>(std::min(block_w, width - x0)) * 4);
  return frame;
}

}  // namespace platform
