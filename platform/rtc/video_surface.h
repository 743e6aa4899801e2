#pragma once
// The video surface: the RTC engine's component that draws one user's video on the raw image of
// its node. User 0 is this phone's own picture (its camera, or the frames it pushes). The engine
// draws it in step 3 of the frame, while the engine's video and raw-video observer are on, the
// surface is enabled, its drawing is on and its node is active; each new picture is copied into
// the surface's texture (the raw image's, from the first picture on) at most `frame_rate` times
// a second (every new picture when 0). A surface that stops drawing keeps its last picture.
//
// Scene files: {"type": "VideoSurface", "fields": {"uid": 0, "enabled": true, "drawing": true,
// "frameRate": 0}}, all of them optional (these are the defaults).

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/component.h"
#include "platform/render/texture.h"

namespace platform {

template <class T>
class TypeBuilder;
struct VideoFrame;

class VideoSurface : public Component {
 public:
  std::uint32_t user() const { return uid_; }
  void set_user(std::uint32_t uid) { uid_ = uid; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled) { enabled_ = enabled; }
  bool drawing() const { return drawing_; }
  void set_drawing(bool drawing) { drawing_ = drawing; }
  int frame_rate() const { return frame_rate_; }
  // Failure below 0.
  void set_frame_rate(int frames_per_second);

  // What it shows; empty before its first picture.
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // The serial of the picture it shows (0 for none).
  std::uint64_t shown_serial() const { return shown_; }

  // Draws `frame` when it is new to the surface and its rate allows at unscaled run time `now`;
  // the bytes copied (0 when it did not draw).
  std::size_t draw(const VideoFrame& frame, double now);

  void after_fields_set() override { set_frame_rate(frame_rate_); }

  static void describe(TypeBuilder<VideoSurface>& type);

 private:
  std::uint32_t uid_ = 0;
  bool enabled_ = true;
  bool drawing_ = true;
  int frame_rate_ = 0;
  std::shared_ptr<Texture> texture_;
  std::uint64_t shown_ = 0;
  std::optional<double> last_drawn_;
};

}  // namespace platform
