#pragma once
// A picture in flight between phones: BGRA, rows from the top down, as a video surface draws it.
// Made once by the sending engine (cropped, turned, fitted, mirrored in one pass) and shared,
// unchanged, by every receiver.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtc/rtc_types.h"

namespace platform {

// Leaves new bytes as they are: every byte of a picture is written once, by whoever makes it, and
// zeroing 8 MB first would be a pass of its own.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
};

using PixelBuffer = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

struct VideoFrame {
  int width = 0;
  int height = 0;
  PixelBuffer bgra;
  std::int64_t timestamp = 0;
  // Unique in the process: a surface draws a frame once.
  std::uint64_t serial = 0;

  static std::uint64_t next_serial();
};

// How a picture is turned into the frame that is sent.
struct FrameShaping {
  int crop_left = 0, crop_top = 0, crop_right = 0, crop_bottom = 0;
  // Clockwise degrees: 0, 90, 180 or 270.
  int rotation = 0;
  bool mirror = false;
  // The box the picture is scaled down into (keeping its shape); 0 x 0 for none.
  VideoDimensions fit{0, 0};
  VideoOrientationMode orientation_mode = VideoOrientationMode::adaptive;
};

// Why a pushed frame cannot be sent, or nullopt when it can.
std::optional<std::string> check_external_frame(const ExternalVideoFrame& frame);

// The size of the picture after cropping and turning, scaled into the box.
std::pair<int, int> shaped_size(int width, int height, const FrameShaping& shaping);

// Reads `width` x `height` pixels of `bgra` (rows of `stride` pixels) into a new frame. The
// shaping must leave at least one pixel (check_external_frame checks pushed frames).
std::shared_ptr<VideoFrame> shape_frame(const std::uint8_t* bgra, int stride, int width, int height,
                                        const FrameShaping& shaping, std::int64_t timestamp);

}  // namespace platform
