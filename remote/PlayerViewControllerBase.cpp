/*
 * Drives the App's RTC engine for one cast and keeps one picture on the newest accepted arrival.
 * LoadEngine comes first, since Join, Leave and EnableVideo do nothing without an engine. Arrival
 * and departure events then edit an ordered list of users, and show() points the surface prepared
 * by OnSceneLoaded at the chosen one. Leave drops the handlers and the list but keeps the engine;
 * UnloadEngine destroys it.
 */
#include "remote/PlayerViewControllerBase.h"

#include "platform/core/app.h"
#include "platform/rtc/video_surface.h"
#include "platform/ui/graphic.h"

using platform::Handle;
using platform::RtcEngine;
using platform::VideoSurface;

namespace {

// The one logger of first remote pictures of an App, and the engine it was added to: a second
// join on the same engine does not add it again, so each first picture is logged once.
struct FirstVideoLogger {
  Handle<RtcEngine> added_to;
};

}  // namespace

PlayerViewControllerBase::PlayerViewControllerBase(platform::App& app) : app_(app) {}

PlayerViewControllerBase::~PlayerViewControllerBase() = default;

void PlayerViewControllerBase::LoadEngine(const std::string& appId) {
  mRtcEngine = RtcEngine::get_or_create(app_, appId);
  if (mRtcEngine) mRtcEngine->set_log_filter(platform::rtc_log::all);
}

void PlayerViewControllerBase::UnloadEngine() {
  app_.log().info("calling unloadEngine");
  if (!mRtcEngine) return;
  // The engine is the App's, so it is destroyed through the App; the reset then makes later calls
  // on this client return early.
  RtcEngine::destroy(app_);
  mRtcEngine.reset();
}

void PlayerViewControllerBase::install_handlers() {
  const Handle<PlayerViewControllerBase> self(this);
  mRtcEngine->set_on_join_channel_success([self](const std::string& channel, std::uint32_t uid, int elapsed) {
    if (auto* client = self.try_get()) client->OnJoinChannelSuccess(channel, uid, elapsed);
  });
  mRtcEngine->set_on_user_joined([self](std::uint32_t uid, int elapsed) {
    if (auto* client = self.try_get()) client->OnUserJoined(uid, elapsed);
  });
  mRtcEngine->set_on_user_offline([self](std::uint32_t uid, platform::RtcOfflineReason reason) {
    if (auto* client = self.try_get()) client->OnUserOffline(uid, reason);
  });
}

void PlayerViewControllerBase::Join(const std::string& channel) {
  app_.log().info("calling join (channel = " + channel + ")");
  if (!mRtcEngine) return;
  // The handlers go in before join_channel, so that a join success or an arrival reported right
  // after it is not missed.
  install_handlers();
  mRtcEngine->enable_video();
  mRtcEngine->enable_video_observer();
  // The cast is joined with the microphone off, both as a local source and as a sent stream.
  mRtcEngine->enable_local_audio(false);
  mRtcEngine->mute_local_audio_stream(true);
  mRtcEngine->join_channel("", channel, JoinInfo(), 0);
  app_.log().info("initializeEngine done");
}

void PlayerViewControllerBase::Leave() {
  app_.log().info("calling leave");
  if (!mRtcEngine) return;
  mRtcEngine->leave_channel();
  mRtcEngine->disable_video_observer();
  // What the engine still brings after this belongs to no cast of this client.
  mRtcEngine->set_on_join_channel_success(nullptr);
  mRtcEngine->set_on_user_joined(nullptr);
  mRtcEngine->set_on_user_offline(nullptr);
  // Users kept from this channel could otherwise be picked as the replacement when someone leaves
  // the next one.
  arrivals_.clear();
  shown_user_ = 0;
}

void PlayerViewControllerBase::EnableVideo(bool pauseVideo) {
  if (!mRtcEngine) return;
  if (pauseVideo)
    mRtcEngine->disable_video();
  else
    mRtcEngine->enable_video();
}

platform::Node* PlayerViewControllerBase::target_image() const { return app_.find(RemoteStreamTargetImage()); }

void PlayerViewControllerBase::OnSceneLoaded() {
  platform::Node* image = target_image();
  if (!image) return;
  // A surface left there by an earlier cast is taken again: one picture, one surface.
  VideoSurface* surface = image->get_component<VideoSurface>();
  if (!surface) surface = &image->add_component<VideoSurface>();
  // The surface stays off until show() gives it a user, so the image poses as no one's picture
  // before an arrival.
  surface->set_enabled(false);
}

void PlayerViewControllerBase::OnJoinChannelSuccess(const std::string&, std::uint32_t uid, int) {
  app_.log().info("JoinChannelSuccessHandler: uid = " + std::to_string(uid));
  if (!mRtcEngine) return;
  auto& logger = app_.state<FirstVideoLogger>();
  if (logger.added_to == mRtcEngine) return;
  logger.added_to = mRtcEngine;
  // The logger stays on the engine after this client is gone, so it captures the App and not
  // `this`.
  platform::App& app = app_;
  mRtcEngine->add_on_first_remote_video_decoded([&app](std::uint32_t user, int width, int height, int elapsed) {
    app.log().warning("OnFirstRemoteVideoDecoded: uid:" + std::to_string(user) + " w:" + std::to_string(width) +
                      " h:" + std::to_string(height) + " elapsed:" + std::to_string(elapsed));
  });
}

bool PlayerViewControllerBase::ShowsArrival(std::uint32_t) const { return true; }

void PlayerViewControllerBase::OnUserJoined(std::uint32_t uid, int elapsed) {
  app_.log().info("onUserJoined: uid = " + std::to_string(uid) + " elapsed = " + std::to_string(elapsed));
  // A refused user never enters the list, so a later departure cannot bring it into the picture
  // either.
  if (!ShowsArrival(uid)) return;
  // Erasing first keeps each uid in the list once and moves a returning user to the end: with 5, 7
  // held, a new arrival of 5 gives 7, 5.
  std::erase(arrivals_, uid);
  arrivals_.push_back(uid);
  show(uid);
}

void PlayerViewControllerBase::OnUserOffline(std::uint32_t uid, platform::RtcOfflineReason reason) {
  app_.log().info("onUserOffline: uid = " + std::to_string(uid) + " reason = " +
                  std::string(platform::offline_reason_name(reason)));
  std::erase(arrivals_, uid);
  // With arrivals 5, 7, 9 and 9 shown, 7 going leaves 5, 9 and the same picture; 9 going then
  // shows 5, and 5 going passes 0.
  if (uid != shown_user_) return;
  show(arrivals_.empty() ? 0 : arrivals_.back());
}

void PlayerViewControllerBase::show(std::uint32_t uid) {
  // Set before the lookups, so shown_user() follows the arrivals even when the image or its
  // surface is not there.
  shown_user_ = uid;
  platform::Node* image = target_image();
  if (!image) return;
  VideoSurface* surface = image->get_component<VideoSurface>();
  if (!surface) return;
  if (uid == 0) {
    if (image->get_component<platform::RawImage>()) surface->set_enabled(false);
    return;
  }
  app_.log().info("PlayerViewControllerBase: \"" + image->name() + "\" shows user " + std::to_string(uid));
  surface->set_enabled(true);
  surface->set_user(uid);
  surface->set_drawing(true);
  surface->set_frame_rate(30);
}
