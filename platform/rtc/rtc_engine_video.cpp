// The RTC engine's video: how sent pictures are shaped, frames pushed from an external source,
// the simulated camera, and the video surfaces drawn in step 3.

#include "platform/core/app.h"
#include "platform/core/scene.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/rtc_service.h"
#include "platform/rtc/simulated_camera.h"
#include "platform/rtc/video_surface.h"
#include "platform/services/permissions.h"

namespace platform {

// The whole configuration is checked before it replaces the old one, so a refused call leaves the
// earlier settings in force. The next picture sent, pushed or captured, reads the new ones;
// nothing has to be restarted.
int RtcEngine::set_video_encoder_configuration(const VideoEncoderConfiguration& c) {
  if (!usable("set_video_encoder_configuration")) return result_of(RtcError::destroyed);
  // An enum can hold a number cast into it that none of its names has, so the three modes are
  // checked as plain integers.
  const auto mode = static_cast<int>(c.orientation_mode), mirror = static_cast<int>(c.mirror_mode),
             degradation = static_cast<int>(c.degradation_preference);
  std::string problem;
  // The last test compares two zero checks: 0 x 0 passes and turns scaling off, while 640 x 0 is
  // refused.
  if (c.dimensions.width < 0 || c.dimensions.height < 0 || c.dimensions.width > 16384 || c.dimensions.height > 16384 ||
      (c.dimensions.width == 0) != (c.dimensions.height == 0))
    problem = "dimensions are both 0 or both from 1 to 16384";
  else if (c.frame_rate < 0 || c.frame_rate > 240)
    problem = "a frame rate is from 0 to 240";
  else if (c.bitrate < 0)
    problem = "a bitrate is 0 or more";
  else if (mode < 0 || mode > 2 || mirror < 0 || mirror > 2 || degradation < 0 || degradation > 2)
    problem = "an orientation mode, degradation preference and mirror mode are each 0, 1 or 2";
  if (!problem.empty()) {
    write(rtc_log::error, "RTC: set_video_encoder_configuration: " + problem);
    return result_of(RtcError::invalid_argument);
  }
  encoder_ = c;
  write(rtc_log::debug, "RTC: video encoder " + std::to_string(c.dimensions.width) + " x " +
                            std::to_string(c.dimensions.height) + ", " + std::to_string(c.frame_rate) + " fps");
  return 0;
}

// The size is accepted with any preference, but capture_camera uses it only when the preference is
// manual and both sides are above 0.
int RtcEngine::set_camera_capturer_configuration(const CameraCapturerConfiguration& c) {
  if (!usable("set_camera_capturer_configuration")) return result_of(RtcError::destroyed);
  const auto preference = static_cast<int>(c.preference), direction = static_cast<int>(c.camera_direction);
  if (preference < 0 || preference > 3 || direction < 0 || direction > 1 || c.capture_width < 0 ||
      c.capture_height < 0 || c.capture_width > 4096 || c.capture_height > 4096) {
    write(rtc_log::error,
          "RTC: set_camera_capturer_configuration: a preference is 0 to 3, a direction 0 (rear) or 1 (front), "
          "a capture size from 0 to 4096");
    return result_of(RtcError::invalid_argument);
  }
  capturer_ = c;
  return 0;
}

int RtcEngine::set_video_quality_parameters(bool prefer_frame_rate) {
  if (!usable("set_video_quality_parameters")) return result_of(RtcError::destroyed);
  prefer_frame_rate_ = prefer_frame_rate;
  return 0;
}

int RtcEngine::set_external_video_source(bool enable, bool use_texture) {
  if (!usable("set_external_video_source")) return result_of(RtcError::destroyed);
  // Only switching on with textures is refused; switching off succeeds whatever use_texture says.
  if (enable && use_texture) {
    write(rtc_log::error, "RTC: set_external_video_source: frames come as raw buffers; textures are not supported");
    return result_of(RtcError::not_supported);
  }
  external_source_ = enable;
  write(rtc_log::info, std::string("RTC: external video source ") + (enable ? "on" : "off"));
  return 0;
}

// The last reason is remembered, so a source pushing on every frame logs a lasting problem once. A
// different reason is logged again, and the error is returned each time.
int RtcEngine::push_refused(RtcError error, unsigned level, const std::string& why) {
  if (why != push_problem_) write(level, "RTC: video frame not pushed: " + why);
  push_problem_ = why;
  return result_of(error);
}

// The frame itself is checked first, so a malformed one is reported even while video is off or no
// channel is joined.
int RtcEngine::push_video_frame(const ExternalVideoFrame& frame) {
  if (!usable("push_video_frame")) return result_of(RtcError::destroyed);
  if (const auto problem = check_external_frame(frame)) {
    // The check returns only a text, so the error code is worked out here: an I420 frame gives
    // not_supported, a raw BGRA frame with a bad size gives invalid_argument.
    const bool unsupported = frame.type != VideoBufferType::raw_data || frame.format != VideoPixelFormat::bgra;
    return push_refused(unsupported ? RtcError::not_supported : RtcError::invalid_argument, rtc_log::error, *problem);
  }
  if (!external_source_)
    return push_refused(RtcError::refused, rtc_log::error,
                        "the external video source is off (set_external_video_source)");
  // Paused video is no fault of the caller's: said once, as a debugging line.
  if (!video_) return push_refused(RtcError::refused, rtc_log::debug, "video is off");
  if (state_ != ChannelState::joined)
    return push_refused(RtcError::not_in_channel, rtc_log::warning, "the engine is not in a channel");
  if (role_ != RtcClientRole::broadcaster)
    return push_refused(RtcError::refused, rtc_log::warning, "the audience role sends no video");
  if (!push_problem_.empty()) write(rtc_log::debug, "RTC: video frames are pushed again");
  push_problem_.clear();
  // Counted before the rate limit, so frames_pushed can run ahead of frames_sent.
  ++stats_.frames_pushed;
  const double now = app_.clock().unscaled_time();
  // A frame dropped for coming too fast still counts as success. The interval runs from the last
  // frame sent: at 15 fps, pushes at 2.00, 2.05 and 2.10 s send the first and third, so a 20 fps
  // source goes out at about 10.
  if (encoder_.frame_rate > 0 && last_sent_ && !Clock::reached(now, *last_sent_ + 1.0 / encoder_.frame_rate)) return 0;
  FrameShaping shaping;
  shaping.crop_left = frame.crop_left;
  shaping.crop_top = frame.crop_top;
  shaping.crop_right = frame.crop_right;
  shaping.crop_bottom = frame.crop_bottom;
  shaping.rotation = frame.rotation;
  // Automatic mirroring leaves pushed frames as they are; it applies only to the front camera, in
  // capture_camera.
  shaping.mirror = encoder_.mirror_mode == VideoMirrorMode::enabled;
  shaping.fit = encoder_.dimensions;
  shaping.orientation_mode = encoder_.orientation_mode;
  // The frame has no width apart from its stride, so padding at the end of a row is part of the
  // picture unless crop_right cuts it off.
  send_picture(shape_frame(frame.buffer.data(), frame.stride, frame.stride, frame.height, shaping, frame.timestamp));
  return 0;
}

// Needs a joined channel, because membership_ is used without a check; both callers test the state
// first. The same picture goes to latest_ and to the channel, so it must not be changed
// afterwards.
void RtcEngine::send_picture(const std::shared_ptr<VideoFrame>& picture) {
  stats_.bytes_copied += static_cast<long long>(picture->bgra.size());
  ++stats_.frames_sent;
  last_sent_ = app_.clock().unscaled_time();
  latest_[0] = picture;
  membership_->send_frame(picture);
}

std::shared_ptr<const VideoFrame> RtcEngine::latest_frame(std::uint32_t uid) const {
  auto it = latest_.find(uid);
  return it == latest_.end() ? nullptr : it->second;
}

// Runs while joining as well, so this phone's own picture is there before the channel is.
void RtcEngine::capture_camera() {
  if (!video_ || external_source_ || state_ == ChannelState::idle) return;
  if (!Permissions::of(app_).granted(Permission::camera)) {
    if (!camera_refusal_logged_) write(rtc_log::warning, "RTC: the camera is not granted: no picture is captured");
    camera_refusal_logged_ = true;
    // Without this, latest_frame(0) would go on returning the last picture taken before the
    // permission went.
    latest_.erase(0);
    return;
  }
  camera_refusal_logged_ = false;
  const double now = app_.clock().unscaled_time(), period = 1.0 / kCameraFrameRate;
  // The next capture is planned from the previous planned time, so small delays do not add up.
  // With period p and a capture due at t, running at t + 0.3p plans t + p, but running at t + 1.5p
  // plans t + 2.5p instead of catching up.
  if (next_capture_ && !Clock::reached(now, *next_capture_)) return;
  // Late by more than a picture (a stalled frame): the camera goes on from now.
  next_capture_ = next_capture_ && now < *next_capture_ + period ? *next_capture_ + period : now + period;
  const bool manual = capturer_.preference == CaptureOutputPreference::manual && capturer_.capture_width > 0 &&
                      capturer_.capture_height > 0;
  auto picture = camera_picture(manual ? capturer_.capture_width : 640, manual ? capturer_.capture_height : 480,
                                captured_++, capturer_.camera_direction);
  stats_.bytes_copied += static_cast<long long>(picture->bgra.size());
  latest_[0] = picture;
  // The own picture is stored by now, so an audience member or a user still joining sees it
  // although nothing is sent.
  if (state_ != ChannelState::joined || role_ != RtcClientRole::broadcaster) return;
  if (encoder_.frame_rate > 0 && last_sent_ && !Clock::reached(now, *last_sent_ + 1.0 / encoder_.frame_rate)) return;
  FrameShaping shaping;
  shaping.mirror = encoder_.mirror_mode == VideoMirrorMode::enabled ||
                   (encoder_.mirror_mode == VideoMirrorMode::automatic &&
                    capturer_.camera_direction == CameraDirection::front);
  shaping.fit = encoder_.dimensions;
  shaping.orientation_mode = encoder_.orientation_mode;
  const auto [w, h] = shaped_size(picture->width, picture->height, shaping);
  // A picture that needs no change is shared with the channel as it is. Going through send_picture
  // would count its bytes a second time.
  if (w == picture->width && h == picture->height && !shaping.mirror) {
    ++stats_.frames_sent;
    last_sent_ = now;
    membership_->send_frame(picture);
    return;
  }
  send_picture(shape_frame(picture->bgra.data(), picture->width, picture->width, picture->height, shaping,
                           picture->timestamp));
  // This phone's own surfaces show the camera as it captures, not as it sends.
  latest_[0] = picture;
}

void RtcEngine::draw_surfaces() {
  if (!video_ || !observer_ || latest_.empty()) return;
  const double now = app_.clock().unscaled_time();
  for (Scene* scene : {&app_.scenes().current(), &app_.scenes().persistent()})
    for (VideoSurface* surface : scene->components<VideoSurface>()) {
      if (!surface->enabled() || !surface->drawing() || !surface->node().active_in_hierarchy()) continue;
      // User 0 finds this phone's own picture. A surface whose user has no picture yet is passed
      // over.
      auto it = latest_.find(surface->user());
      if (it == latest_.end()) continue;
      const std::size_t bytes = surface->draw(*it->second, now);
      // Zero bytes means that nothing was written, so the surface does not count as drawn.
      if (bytes == 0) continue;
      stats_.bytes_copied += static_cast<long long>(bytes);
      ++stats_.frames_drawn;
    }
}

}  // namespace platform
