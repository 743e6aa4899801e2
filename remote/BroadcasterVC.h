#pragma once
// The broadcaster's video-chat client: instead of the phone's camera it feeds the channel with the
// app's own rendered AR view. On each AR camera frame it reads back what the main camera rendered
// into its target and pushes it as an external video frame. It shares while at least one remote
// user is in the channel, and stops when the last one has left or the client leaves.
//
// Every frame carries a rotation of 180, so its picture is read back turned half way round (the
// bottom row first, each row from right to left: the renderer draws the target that way, which
// costs nothing) and pushed as it is; the engine turns it back while it crops it, in its one
// shaping pass, and the audience sees it upright and unmirrored.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/ar/trackables.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"
#include "platform/render/texture.h"
#include "platform/rtc/rtc_types.h"
#include "remote/PlayerViewControllerBase.h"

namespace platform {
class ArCameraManager;
class Behaviour;
}  // namespace platform

class BroadcasterVC : public PlayerViewControllerBase {
 public:
  // Class-wide settings, one set per App.
  struct Shared {
    // 1 shares the rendered view, 0 turns sharing off.
    int ShareCameraMode = 1;
  };
  static Shared& shared(platform::App& app);
  // The read-back texture's pixels and the pushed frames' format: BGRA, 8 bits a channel.
  static constexpr platform::VideoPixelFormat ConvertFormat = platform::VideoPixelFormat::bgra;
  static constexpr platform::VideoPixelFormat PixelFormat = platform::VideoPixelFormat::bgra;
  // Pixels cut off each edge of a pushed frame, and its rotation.
  static constexpr int frame_crop = 10;
  static constexpr int frame_rotation = 180;

  explicit BroadcasterVC(platform::App& app);
  ~BroadcasterVC() override;

  void Join(const std::string& channel) override;
  void Leave() override;
  void OnSceneLoaded() override;
  std::string_view JoinInfo() const override;
  // The second picture ("myImage") shows the audience: any arrival but another broadcaster.
  bool ShowsArrival(std::uint32_t uid) const override;
  void OnUserJoined(std::uint32_t uid, int elapsed) override;
  void OnUserOffline(std::uint32_t uid, platform::RtcOfflineReason reason) override;

  // The external frame pushed for one read-back picture of `width` x `height` pixels.
  static platform::ExternalVideoFrame MakeFrame(std::span<const std::uint8_t> bytes, int width, int height,
                                                std::int64_t timestamp);

  void OnCameraFrameReceived(const platform::ArCameraFrame& eventArgs);
  // Reads the main camera's target back into BufferTexture and starts its push.
  void ShareRenderTexture();

  // Frames pushed so far: the next frame's timestamp.
  int i = 0;
  // Receives the read-back picture; empty while sharing is stopped.
  std::shared_ptr<platform::Texture> BufferTexture;

  bool sharing() const { return frame_subscription_.has_value(); }
  // The remote users in the channel, as the engine reported them.
  const std::set<std::uint32_t>& remote_users() const { return remote_users_; }

 private:
  void start_sharing();
  void stop_sharing();

  static platform::Sequence CoShareRenderData(platform::App& app, platform::Handle<BroadcasterVC> self, int run);
  // Pushes the frame at once and holds its bytes until the next frame.
  static platform::Sequence PushFrame(platform::Handle<BroadcasterVC> self,
                                      std::shared_ptr<const std::vector<std::uint8_t>> bytes, int width, int height);
  static platform::Sequence DelayAction(double delay, std::function<void()> doAction);

  platform::Handle<platform::ArCameraManager> camera_manager_;
  // Runs the client's timed sequences (the client is no behaviour).
  platform::Handle<platform::Behaviour> sequences_;
  std::optional<std::uint64_t> frame_subscription_;
  std::set<std::uint32_t> remote_users_;
  // Counts the starts of sharing: a capture loop of the desktop editor runs for one start only.
  int share_run_ = 0;
  bool capture_loop_ = false;
};
