#pragma once
// The values the RTC engine's operations take and its events carry (rtc_engine.h). Numbers that
// the app passes as the service's own values (a pixel format of 2, a rotation of 180) keep them.

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// Results of the engine's operations: 0, an id above 0, or one of these. Every failure is also
// written to the log with its reason.
enum class RtcError : int {
  failed = -1,
  invalid_argument = -2,
  not_ready = -3,
  not_supported = -4,
  refused = -5,
  not_in_channel = -7,
  // The engine was destroyed (RtcEngine::destroy); a reference held since reads empty.
  destroyed = -8,
  // The channel already has a user with the id asked for, or this engine is in a channel.
  join_rejected = -17,
  too_many_streams = -18,
  message_too_large = -114,
};
constexpr int result_of(RtcError e) { return static_cast<int>(e); }

// Why a remote user left the channel, as the user-offline event gives it.
enum class RtcOfflineReason {
  // The user left the channel (or its engine was destroyed, which leaves first).
  quit = 0,
  // The user vanished without leaving: the phone went away, the connection was lost.
  dropped = 1,
  // The user switched to the audience role, which the others do not see.
  became_audience = 2,
};
// "quit", "dropped", "became_audience".
std::string_view offline_reason_name(RtcOfflineReason reason);

enum class RtcClientRole { broadcaster = 1, audience = 2 };

// The log filter's bits: which of the engine's own lines reach the App's log.
namespace rtc_log {
constexpr unsigned info = 0x0001;
constexpr unsigned warning = 0x0002;
constexpr unsigned error = 0x0004;
constexpr unsigned critical = 0x0008;
constexpr unsigned debug = 0x0800;
// Everything, 2063: the most verbose filter.
constexpr unsigned all = 0x080f;
// What a new engine writes: information, warnings and errors, no debugging lines.
constexpr unsigned standard = 0x000f;
}  // namespace rtc_log

enum class VideoOrientationMode { adaptive = 0, fixed_landscape = 1, fixed_portrait = 2 };
enum class DegradationPreference { maintain_quality = 0, maintain_framerate = 1, balanced = 2 };
enum class VideoMirrorMode { automatic = 0, enabled = 1, disabled = 2 };

struct VideoDimensions {
  int width = 640;
  int height = 360;
};

// What the engine makes of the video it sends. The picture is scaled down, keeping its shape,
// to fit the dimensions (each side against the longer or shorter one in the adaptive mode, the
// box as given, turned upright for portrait, in the fixed modes); 0 x 0 sends it at its size.
// A frame rate above 0 drops the frames that come faster; the bitrates and the degradation
// preference are kept for a backend that encodes (the in-process service sends raw pictures).
// Mirroring flips the picture left to right; automatic mirrors the front camera only.
struct VideoEncoderConfiguration {
  VideoDimensions dimensions;
  int frame_rate = 15;
  int min_frame_rate = -1;
  int bitrate = 0;
  int min_bitrate = -1;
  VideoOrientationMode orientation_mode = VideoOrientationMode::adaptive;
  DegradationPreference degradation_preference = DegradationPreference::maintain_quality;
  VideoMirrorMode mirror_mode = VideoMirrorMode::automatic;
};

enum class CaptureOutputPreference { automatic = 0, performance = 1, preview = 2, manual = 3 };
enum class CameraDirection { rear = 0, front = 1 };

// The phone's own camera (simulated: a test pattern). It captures 640 x 480 pictures unless the
// preference is manual and a size is given.
struct CameraCapturerConfiguration {
  CaptureOutputPreference preference = CaptureOutputPreference::automatic;
  CameraDirection camera_direction = CameraDirection::rear;
  int capture_width = 0;
  int capture_height = 0;
};

enum class VideoBufferType { raw_data = 1, array = 2, texture = 3 };
enum class VideoPixelFormat { unknown = 0, i420 = 1, bgra = 2, nv21 = 3, rgba = 4 };

// One frame pushed from an external video source: raw BGRA rows, the top row first. `stride`
// is the width of a row in pixels and the buffer holds at least stride x height x 4 bytes. The
// crops cut that many pixels off each edge; the rest is turned clockwise by `rotation` (0, 90,
// 180 or 270 degrees), so that a picture whose rows were read bottom row first and that is
// pushed with a rotation of 180 arrives upright but mirrored left to right.
struct ExternalVideoFrame {
  VideoBufferType type = VideoBufferType::raw_data;
  VideoPixelFormat format = VideoPixelFormat::bgra;
  std::span<const std::uint8_t> buffer;
  int stride = 0;
  int height = 0;
  int crop_left = 0;
  int crop_top = 0;
  int crop_right = 0;
  int crop_bottom = 0;
  int rotation = 0;
  std::int64_t timestamp = 0;
};

// What an engine has done with video since it was created.
struct RtcVideoStats {
  long long frames_pushed = 0;
  long long frames_sent = 0;
  long long frames_received = 0;
  long long frames_drawn = 0;
  // Pixel bytes the engine wrote: converting pushed and captured pictures, and drawing them on
  // video surfaces.
  long long bytes_copied = 0;
};

// An App ID counts as configured only when it is longer than 10 characters: the placeholder a
// build ships with has 10.
constexpr bool app_id_configured(std::string_view app_id) { return app_id.size() > 10; }

}  // namespace platform
