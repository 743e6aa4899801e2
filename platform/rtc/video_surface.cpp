/*
 * Copies shared video frames into the texture of a node's raw image. draw tests the serial, the
 * rate and the image before it touches a pixel, and notes the frame as shown only after the copy,
 * so a frame that was turned down can be offered again.
 */
#include "platform/rtc/video_surface.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/component_index.h"
#include "platform/core/node.h"
#include "platform/files/registration.h"
#include "platform/rtc/video_frame.h"
#include "platform/ui/graphic.h"

namespace platform {

void VideoSurface::set_frame_rate(int frames_per_second) {
  if (frames_per_second < 0) throw Failure("a video surface draws 0 (every picture) or more frames a second");
  frame_rate_ = frames_per_second;
}

std::size_t VideoSurface::draw(const VideoFrame& frame, double now) {
  if (frame.serial == shown_) return 0;
  // The first picture is not held back. At 15 a second, one drawn at 2.0 holds off the next until
  // about 2.067.
  if (frame_rate_ > 0 && last_drawn_ && !Clock::reached(now, *last_drawn_ + 1.0 / frame_rate_)) return 0;
  auto* image = node().get_component<RawImage>();
  if (!image) return 0;
  if (!texture_) texture_ = std::make_shared<Texture>();
  // The copy below has no bounds check of its own, so the texture must have the frame's size
  // first.
  if (texture_->width != frame.width || texture_->height != frame.height) texture_->resize(frame.width, frame.height);
  std::copy(frame.bgra.begin(), frame.bgra.end(), texture_->bgra.begin());
  texture_->changed();
  if (image->texture() != texture_) image->set_texture(texture_);
  shown_ = frame.serial;
  last_drawn_ = now;
  return frame.bgra.size();
}

void VideoSurface::describe(TypeBuilder<VideoSurface>& t) {
  t.field("uid", &VideoSurface::uid_);
  t.field("enabled", &VideoSurface::enabled_);
  t.field("drawing", &VideoSurface::drawing_);
  t.field("frameRate", &VideoSurface::frame_rate_);
}

namespace {
const Registration<VideoSurface> registration("VideoSurface", &VideoSurface::describe);
const IndexedKind<VideoSurface> video_surface_kind;
}  // namespace

}  // namespace platform
