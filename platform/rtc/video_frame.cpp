#include "platform/rtc/video_frame.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// Pictures of frames that are gone, kept for the next frames: a new picture of a few megabytes
// would be fresh pages from the system every frame, each faulted in as it is written (at 1920 x
// 1080 that cost more than the copy itself).
struct Recycled {
  std::mutex lock;
  std::vector<PixelBuffer> buffers;
};
Recycled& recycled() {
  static Recycled r;
  return r;
}
// Bounds the memory held while no frame needs it: with three buffers kept, a fourth is freed.
constexpr std::size_t kKeptPictures = 3;

// First fit by capacity, not size: the caller resizes the result, and a resize within the capacity
// allocates nothing. When no kept buffer is large enough the result is empty and that resize
// allocates.
PixelBuffer picture_of(std::size_t bytes) {
  Recycled& r = recycled();
  std::lock_guard<std::mutex> hold(r.lock);
  for (auto it = r.buffers.begin(); it != r.buffers.end(); ++it)
    if (it->capacity() >= bytes) {
      // Moved out before the erase, which destroys the element and makes the iterator unusable.
      PixelBuffer found = std::move(*it);
      r.buffers.erase(it);
      return found;
    }
  return {};
}

// With the pool full the buffer is not moved from, so it stays in the frame and goes when the
// deleter deletes that frame.
void give_back(PixelBuffer&& buffer) {
  Recycled& r = recycled();
  std::lock_guard<std::mutex> hold(r.lock);
  if (r.buffers.size() < kKeptPictures) r.buffers.push_back(std::move(buffer));
}

}  // namespace

// Serials start at 1, which leaves 0 to mean no picture, as a new VideoSurface has it. Relaxed
// order is enough, since the counter has to give distinct numbers but not to order other memory.
std::uint64_t VideoFrame::next_serial() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Gives the first problem found. The order matters: the sides are bounded before they are
// multiplied, and the crops are known not to be negative before they are added up.
std::optional<std::string> check_external_frame(const ExternalVideoFrame& f) {
  if (f.type != VideoBufferType::raw_data)
    return "the frame's buffer type is " + std::to_string(static_cast<int>(f.type)) +
           "; only raw data (1) can be pushed";
  if (f.format != VideoPixelFormat::bgra)
    return "the frame's pixel format is " + std::to_string(static_cast<int>(f.format)) + "; only BGRA (2) can be pushed";
  if (f.stride <= 0 || f.height <= 0 || f.stride > 16384 || f.height > 16384)
    return "a frame of " + std::to_string(f.stride) + " x " + std::to_string(f.height) +
           " pixels (each side from 1 to 16384)";
  // The stride counts pixels, hence the 4 bytes each. The largest frame let through above takes
  // 16384 x 16384 x 4 bytes, which is 1 GiB.
  const std::size_t needed = static_cast<std::size_t>(f.stride) * static_cast<std::size_t>(f.height) * 4;
  if (f.buffer.size() < needed)
    return "the buffer holds " + std::to_string(f.buffer.size()) + " bytes; a frame of " + std::to_string(f.stride) +
           " x " + std::to_string(f.height) + " BGRA pixels takes " + std::to_string(needed);
  if (std::min({f.crop_left, f.crop_top, f.crop_right, f.crop_bottom}) < 0) return "a crop is 0 or more pixels";
  // At least one column and one row must be left: crops of 10 and 10 on a stride of 20 leave 0
  // columns and are refused, 10 and 9 leave one and pass.
  if (f.crop_left + f.crop_right >= f.stride || f.crop_top + f.crop_bottom >= f.height)
    return "the crops (" + std::to_string(f.crop_left) + ", " + std::to_string(f.crop_top) + ", " +
           std::to_string(f.crop_right) + ", " + std::to_string(f.crop_bottom) + ") leave nothing of a frame of " +
           std::to_string(f.stride) + " x " + std::to_string(f.height) + " pixels";
  if (f.rotation != 0 && f.rotation != 90 && f.rotation != 180 && f.rotation != 270)
    return "a rotation of " + std::to_string(f.rotation) + " degrees (0, 90, 180 or 270)";
  return std::nullopt;
}

namespace {

struct Size {
  int width, height;
};

// The crops are in the source's own directions, so they come off before a quarter turn swaps the
// sides: 640 x 480 with 40 off the left and a rotation of 90 gives 480 x 600.
Size turned(int width, int height, const FrameShaping& s) {
  const int w = width - s.crop_left - s.crop_right, h = height - s.crop_top - s.crop_bottom;
  return s.rotation == 90 || s.rotation == 270 ? Size{h, w} : Size{w, h};
}

Size fitted(Size picture, const FrameShaping& s) {
  if (s.fit.width <= 0 || s.fit.height <= 0) return picture;
  // The box counts as a longer and a shorter side, so 640 x 360 and 360 x 640 mean the same and
  // the mode decides which way it stands. In adaptive mode a 1080 x 1920 picture gets the box 360
  // x 640 and fills it; a square one gets the wide box.
  const int longer = std::max(s.fit.width, s.fit.height), shorter = std::min(s.fit.width, s.fit.height);
  Size box{longer, shorter};
  const bool portrait = picture.height > picture.width;
  if (s.orientation_mode == VideoOrientationMode::fixed_portrait ||
      (s.orientation_mode == VideoOrientationMode::adaptive && portrait))
    box = {shorter, longer};
  // The smaller of the two ratios keeps the whole picture inside the box, and the 1.0 keeps small
  // pictures from being enlarged.
  const double scale = std::min({1.0, static_cast<double>(box.width) / picture.width,
                                 static_cast<double>(box.height) / picture.height});
  if (scale >= 1.0) return picture;
  // Without the lower bound a 2000 x 1 strip in a box of 100 x 100 would round its height of 0.05
  // to 0 and leave an empty frame.
  return {std::max(1, static_cast<int>(std::lround(picture.width * scale))),
          std::max(1, static_cast<int>(std::lround(picture.height * scale)))};
}

// The nearest source index of each of `out` samples over `in`.
std::vector<int> samples(int out, int in) {
  // Takes the source pixel under the centre of each output pixel: 2 samples over 6 give 1 * 6 / 4
  // = 1 and 3 * 6 / 4 = 4. With equal counts the index is i itself, which the row copies in
  // shape_frame rely on.
  std::vector<int> at(static_cast<std::size_t>(out));
  for (int i = 0; i < out; ++i)
    at[static_cast<std::size_t>(i)] = std::min(in - 1, static_cast<int>((static_cast<long long>(i) * 2 + 1) * in / (2LL * out)));
  return at;
}

}  // namespace

std::pair<int, int> shaped_size(int width, int height, const FrameShaping& shaping) {
  const Size out = fitted(turned(width, height, shaping), shaping);
  return {out.width, out.height};
}

std::shared_ptr<VideoFrame> shape_frame(const std::uint8_t* bgra, int stride, int width, int height,
                                        const FrameShaping& s, std::int64_t timestamp) {
  const Size picture = turned(width, height, s);
  const Size out = fitted(picture, s);
  const int crop_w = width - s.crop_left - s.crop_right, crop_h = height - s.crop_top - s.crop_bottom;

  // Each output pixel reads the source at row_at[y] + column_at[x] (in pixels): a turn by a
  // multiple of 90 degrees moves along a source row or column for each of the two.
  std::vector<long long> column_at(static_cast<std::size_t>(out.width)), row_at(static_cast<std::size_t>(out.height));
  const auto xs = samples(out.width, picture.width), ys = samples(out.height, picture.height);
  auto source = [&](int px, int py) {
    int cx = 0, cy = 0;
    switch (s.rotation) {
      case 90: cx = py, cy = crop_h - 1 - px; break;
      case 180: cx = crop_w - 1 - px, cy = crop_h - 1 - py; break;
      case 270: cx = crop_w - 1 - py, cy = px; break;
      default: cx = px, cy = py; break;
    }
    return static_cast<long long>(s.crop_top + cy) * stride + (s.crop_left + cx);
  };
  for (int x = 0; x < out.width; ++x) {
    const int px = s.mirror ? picture.width - 1 - xs[static_cast<std::size_t>(x)] : xs[static_cast<std::size_t>(x)];
    column_at[static_cast<std::size_t>(x)] = source(px, 0) - source(0, 0);
  }
  for (int y = 0; y < out.height; ++y) row_at[static_cast<std::size_t>(y)] = source(0, ys[static_cast<std::size_t>(y)]);

  const std::size_t bytes = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4;
  std::shared_ptr<VideoFrame> frame(new VideoFrame, [](VideoFrame* gone) {
    give_back(std::move(gone->bgra));
    delete gone;
  });
  frame->width = out.width;
  frame->height = out.height;
  frame->timestamp = timestamp;
  frame->serial = VideoFrame::next_serial();
  frame->bgra = picture_of(bytes);
  frame->bgra.resize(bytes);
  // Unscaled and turned by 0 or 180 degrees, each row is a source row forwards or backwards: the
  // common cases (a cropped picture, the broadcaster's half turn) copy rows instead of gathering
  // pixels one by one.
  const int step = out.width > 1 ? static_cast<int>(column_at[1] - column_at[0]) : 1;
  const bool whole_rows = out.width == picture.width && (s.rotation == 0 || s.rotation == 180);
  const auto row_bytes = static_cast<std::size_t>(out.width) * 4;
  std::uint8_t* to = frame->bgra.data();
  for (int y = 0; y < out.height; ++y, to += row_bytes) {
    const std::uint8_t* row = bgra + row_at[static_cast<std::size_t>(y)] * 4;
    const std::uint8_t* first = row + column_at[0] * 4;
    if (whole_rows && step == 1) {
      std::memcpy(to, first, row_bytes);
    } else if (whole_rows && step == -1) {
      // Four pixels at a time, which compilers turn into one load, a lane shuffle and a store.
      int x = 0;
      for (; x + 4 <= out.width; x += 4) {
        std::uint32_t four[4];
        std::memcpy(four, first - static_cast<std::ptrdiff_t>(x + 3) * 4, 16);
        const std::uint32_t reversed[4] = {four[3], four[2], four[1], four[0]};
        std::memcpy(to + static_cast<std::size_t>(x) * 4, reversed, 16);
      }
      for (; x < out.width; ++x) std::memcpy(to + static_cast<std::size_t>(x) * 4, first - static_cast<std::ptrdiff_t>(x) * 4, 4);
    } else {
      // Four pixels gathered into one store, their offsets all loaded first: a store of bytes may
      // alias the offsets, so one pixel at a time would load and store in turn.
      const long long* at = column_at.data();
      int x = 0;
      for (; x + 4 <= out.width; x += 4) {
        const long long a = at[x], b = at[x + 1], c = at[x + 2], d = at[x + 3];
        std::uint32_t four[4];
        std::memcpy(&four[0], row + a * 4, 4);
        std::memcpy(&four[1], row + b * 4, 4);
        std::memcpy(&four[2], row + c * 4, 4);
        std::memcpy(&four[3], row + d * 4, 4);
        std::memcpy(to + static_cast<std::size_t>(x) * 4, four, 16);
      }
      for (; x < out.width; ++x) std::memcpy(to + static_cast<std::size_t>(x) * 4, row + at[x] * 4, 4);
    }
  }
  return frame;
}

}  // namespace platform
