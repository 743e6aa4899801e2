/*
 * Sends the main camera's rendered picture to the channel as external video frames while remote
 * users are there. Join sets the engine up; an arrival starts the sharing, and the last departure,
 * Leave or the destructor stops it. Each AR camera frame, or in the desktop editor each turn of a
 * loop, leads through OnCameraFrameReceived to ShareRenderTexture, which reads the target back and
 * starts a PushFrame sequence that hands the pixels to the engine. OnSceneLoaded has to run before
 * a user arrives, since it finds the camera manager and the behaviour that runs the sequences.
 */
#include "remote/BroadcasterVC.h"

#include <algorithm>

#include "platform/ar/camera_manager.h"
#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/render/camera.h"
#include "platform/render/render_backend.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/video_surface.h"
#include "platform/services/editor.h"

using platform::Handle;
using platform::RtcEngine;

namespace {

// Null when there is no main camera or it has no target; callers then share nothing.
const platform::RenderTexture* main_target(platform::App& app) {
  platform::Camera* camera = app.main_camera();
  return camera ? camera->target.get() : nullptr;
}

}  // namespace

// Kept with the app rather than in a client, so the capture loop can read the mode even when its
// client is gone.
BroadcasterVC::Shared& BroadcasterVC::shared(platform::App& app) { return app.state<Shared>(); }

BroadcasterVC::BroadcasterVC(platform::App& app) : PlayerViewControllerBase(app) {}

BroadcasterVC::~BroadcasterVC() { stop_sharing(); }

void BroadcasterVC::Join(const std::string& channel) {
  app().log().info("calling join (channel = " + channel + ")");
  if (!mRtcEngine) return;
  install_handlers();

  platform::VideoEncoderConfiguration encoder;
  encoder.dimensions = {1920, 1080};
  encoder.frame_rate = 0;
  encoder.min_frame_rate = 0;
  encoder.bitrate = 0;
  encoder.min_bitrate = 0;
  encoder.orientation_mode = platform::VideoOrientationMode::adaptive;
  encoder.degradation_preference = platform::DegradationPreference::maintain_quality;
  encoder.mirror_mode = platform::VideoMirrorMode::automatic;
  mRtcEngine->set_video_encoder_configuration(encoder);

  mRtcEngine->enable_video();
  mRtcEngine->enable_video_observer();

  platform::CameraCapturerConfiguration capturer;
  capturer.preference = platform::CaptureOutputPreference::automatic;
  capturer.camera_direction = platform::CameraDirection::rear;
  capturer.capture_width = 0;
  capturer.capture_height = 0;
  mRtcEngine->set_camera_capturer_configuration(capturer);
  mRtcEngine->set_video_quality_parameters(true);
  // The video sent is what PushFrame pushes, so the engine is set to an external source before the
  // channel is joined.
  mRtcEngine->set_external_video_source(true, false);

  mRtcEngine->join_channel("", channel, JoinInfo(), 0);
  const int stream = mRtcEngine->create_data_stream(true, true);
  app().log().info("initializeEngine done, data stream id = " + std::to_string(stream));
}

void BroadcasterVC::Leave() {
  PlayerViewControllerBase::Leave();
  stop_sharing();
  remote_users_.clear();
}

void BroadcasterVC::OnSceneLoaded() {
  PlayerViewControllerBase::OnSceneLoaded();
  if (platform::Node* ar_camera = app().find("AR Camera")) {
    camera_manager_ = ar_camera->get_component<platform::ArCameraManager>();
    platform::Behaviour* host = camera_manager_.try_get();
    sequences_ = host ? host : ar_camera->get_component<platform::Behaviour>();
  }
  platform::Node* sphere = app().find("sphere");
  // Hidden only when a sequence can bring it back.
  if (!sphere || !sequences_) return;
  sphere->set_active(false);
  sequences_->start_sequence("DelayAction", DelayAction(0.5, [marker = sphere->handle()] {
                               if (platform::Node* node = marker.try_get()) node->set_active(true);
                             }));
}

std::string_view BroadcasterVC::JoinInfo() const { return cast_join_info(PlayerMode::BroadCaster); }

// Only a user known to be another broadcaster is refused; one with no info, or whose info names no
// role, is accepted.
bool BroadcasterVC::ShowsArrival(std::uint32_t uid) const {
  const std::optional<std::string> info = mRtcEngine ? mRtcEngine->user_info(uid) : std::nullopt;
  return !info || cast_role_of(*info) != PlayerMode::BroadCaster;
}

void BroadcasterVC::OnUserJoined(std::uint32_t uid, int elapsed) {
  PlayerViewControllerBase::OnUserJoined(uid, elapsed);
  remote_users_.insert(uid);
  start_sharing();
}

void BroadcasterVC::OnUserOffline(std::uint32_t uid, platform::RtcOfflineReason reason) {
  PlayerViewControllerBase::OnUserOffline(uid, reason);
  // The id comes from the channel: only a node that shows that user's video goes with it, never
  // another node that happens to bear the same digits.
  if (platform::Node* node = app().find(std::to_string(uid))) {
    const auto* surface = node->get_component<platform::VideoSurface>();
    if (remote_users_.count(uid) && surface && surface->user() == uid) app().destroy(*node);
  }
  remote_users_.erase(uid);
  // With users 7 and 9 in the channel, 7 leaving changes nothing here; 9 leaving too empties the
  // set and ends the sharing.
  if (remote_users_.empty()) stop_sharing();
}

// Runs at every arrival, so each part is guarded by what it sets up: nothing is made twice, and a
// part that could not be made earlier, for instance for want of a render target, is tried again.
void BroadcasterVC::start_sharing() {
  if (!frame_subscription_) {
    platform::ArCameraManager* manager = camera_manager_.try_get();
    if (!manager) {
      app().log().warning("BroadcasterVC: no AR camera manager on \"AR Camera\": nothing is shared");
      return;
    }
    const Handle<BroadcasterVC> self(this);
    frame_subscription_ = manager->frame_received.subscribe(*manager, [self](const platform::ArCameraFrame& frame) {
      if (BroadcasterVC* client = self.try_get()) client->OnCameraFrameReceived(frame);
    });
  }
  const platform::RenderTexture* target = main_target(app());
  if (!target) return;
  if (!BufferTexture) {
    BufferTexture = std::make_shared<platform::Texture>();
    BufferTexture->resize(target->width(), target->height());
  }
  if (platform::runs_in_desktop_editor(app()) && !capture_loop_ && sequences_) {
    app().log().warning("BroadcasterVC: no AR camera frames in the desktop editor: the view is captured every frame");
    // Stays set until stop_sharing, so further arrivals do not start a second loop; the loop gets
    // the current run number to know when it is outdated.
    capture_loop_ = true;
    sequences_->start_sequence("CoShareRenderData", CoShareRenderData(app(), Handle<BroadcasterVC>(this), share_run_));
  }
}

void BroadcasterVC::stop_sharing() {
  if (frame_subscription_) {
    if (platform::ArCameraManager* manager = camera_manager_.try_get())
      manager->frame_received.unsubscribe(*frame_subscription_);
    frame_subscription_.reset();
  }
  BufferTexture.reset();
  // Ends a loop still waiting for its frame: started at run 3, it now finds 4 and returns. A flag
  // alone would not do, as a restart within the same frame would raise it again and keep the old
  // loop alive.
  ++share_run_;
  capture_loop_ = false;
}

platform::ExternalVideoFrame BroadcasterVC::MakeFrame(std::span<const std::uint8_t> bytes, int width, int height,
                                                     std::int64_t timestamp) {
  platform::ExternalVideoFrame frame;
  frame.type = platform::VideoBufferType::raw_data;
  frame.format = PixelFormat;
  frame.buffer = bytes;
  frame.stride = width;
  frame.height = height;
  frame.crop_left = frame.crop_top = frame.crop_right = frame.crop_bottom = frame_crop;
  frame.rotation = frame_rotation;
  frame.timestamp = timestamp;
  return frame;
}

void BroadcasterVC::OnCameraFrameReceived(const platform::ArCameraFrame&) {
  // Any mode but 0 shares camera frames, while the editor's loop runs only at mode 1.
  if (shared(app()).ShareCameraMode != 0) ShareRenderTexture();
}

void BroadcasterVC::ShareRenderTexture() {
  if (!BufferTexture) return;
  const platform::RenderTexture* target = main_target(app());
  if (!target) return;
  platform::Behaviour* host = sequences_.try_get();
  if (!host || !host->active_and_enabled()) return;
  // The read-back takes the target's size as it is now, whatever it was when sharing started. It
  // comes turned half way round, as the frame's rotation of 180 says, and is pushed as it is: the
  // engine's one shaping pass crops it and turns it upright.
  app().renderer().read_pixels(app(), *target, *BufferTexture, platform::PixelOrder::turned_half_way);
  // Points at the pixels but shares ownership of the whole texture, so they outlive a stop_sharing
  // that comes before the push. Nothing is copied: a later read-back into this texture writes over
  // the same bytes.
  std::shared_ptr<const std::vector<std::uint8_t>> bytes(BufferTexture, &BufferTexture->bgra);
  host->start_sequence("PushFrame",
                       PushFrame(Handle<BroadcasterVC>(this), std::move(bytes), BufferTexture->width, BufferTexture->height));
}

platform::Sequence BroadcasterVC::PushFrame(Handle<BroadcasterVC> self,
                                            std::shared_ptr<const std::vector<std::uint8_t>> bytes, int width,
                                            int height) {
  BroadcasterVC* client = self.try_get();
  if (!client) co_return;
  platform::App& app = client->app();
  if (!bytes || bytes->empty()) {
    app.log().error("Zero bytes found!!!!");
    co_return;
  }
  if (Handle<RtcEngine> engine = RtcEngine::get(app)) {
    // The timestamp is a running number, one higher for each frame handed over, not a clock time.
    engine->push_video_frame(MakeFrame(*bytes, width, height, client->i++));
  }
  co_await platform::next_frame();
}

platform::Sequence BroadcasterVC::CoShareRenderData(platform::App& app, Handle<BroadcasterVC> self, int run) {
  const auto current = [&] {
    BroadcasterVC* client = self.try_get();
    return client && client->share_run_ == run;
  };
  while (shared(app).ShareCameraMode == 1 && current()) {
    co_await platform::end_of_frame();
    // Asked again because the client may have gone or stopped sharing during the wait.
    if (!current()) co_return;
    self->OnCameraFrameReceived({});
  }
  co_await platform::next_frame();
}

// The action is taken by value, so it lives in the sequence until the wait is over.
platform::Sequence BroadcasterVC::DelayAction(double delay, std::function<void()> doAction) {
  co_await platform::wait_seconds(delay);
  doAction();
}
