#pragma once
// The phone's own camera, simulated: a test pattern of eight colour bars over a grey ramp, with a
// white block that moves one step each picture so that a viewer sees the video is live. The
// front camera shows the bars in the opposite order.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/rtc/rtc_types.h"
#include "platform/rtc/video_frame.h"

namespace platform {

// Pictures a second.
constexpr double kCameraFrameRate = 15.0;

// Bar `bar` (0 to 7) from the left of the rear camera's picture as blue, green, red, alpha:
// white, yellow, cyan, green, magenta, red, blue, black.
std::array<std::uint8_t, 4> camera_bar_bgra(int bar);

// Picture number `number` (0, 1, ...) of `width` x `height` pixels. The bars fill the top three
// quarters, the ramp (black on the left to white on the right) the rest; the block runs along
// the line between them.
std::shared_ptr<VideoFrame> camera_picture(int width, int height, long long number, CameraDirection direction);

}  // namespace platform
