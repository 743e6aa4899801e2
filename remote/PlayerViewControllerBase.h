#pragma once
// The common part of the two video-chat clients: it gets and destroys the App's RTC engine, joins
// and leaves the channel, turns video on and off, and shows a remote user's video on one image
// node (RemoteStreamTargetImage) when that user arrives. A plain class, not a behaviour: the
// cast controller owns it from the join to the leave.
//
// The picture shows the newest arrival that the client takes (ShowsArrival: the audience takes
// the broadcaster only); when the user shown goes, the one that arrived before it and is still
// there is shown, and the picture is turned off only when none is left. Another user going
// leaves the picture as it is.
//
// The engine's handlers reach the client through a handle, so that an event that comes after the
// client is gone (it was replaced, or dropped at a leave) finds nobody rather than freed memory.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/rtc_types.h"
#include "remote/IVideoChatClient.h"
#include "remote/PlayerMode.h"

namespace platform {
class App;
class Node;
}  // namespace platform

class PlayerViewControllerBase : public IVideoChatClient, public platform::Object {
 public:
  explicit PlayerViewControllerBase(platform::App& app);
  ~PlayerViewControllerBase() override;

  // The image node that shows the remote user: "myImage".
  virtual std::string RemoteStreamTargetImage() const { return "myImage"; }

  void Join(const std::string& channel) override;
  void Leave() override;
  void UnloadEngine() override;
  void OnSceneLoaded() override;
  virtual void OnJoinChannelSuccess(const std::string& channelName, std::uint32_t uid, int elapsed);
  virtual void OnUserJoined(std::uint32_t uid, int elapsed);
  virtual void OnUserOffline(std::uint32_t uid, platform::RtcOfflineReason reason);

  // What this client says of itself at its join: its role (cast_join_info); nothing here.
  virtual std::string_view JoinInfo() const { return {}; }
  // Whether the picture takes the user that arrived; every user here.
  virtual bool ShowsArrival(std::uint32_t uid) const;
  // The user whose video the picture shows; 0 when none.
  std::uint32_t shown_user() const { return shown_user_; }

  void LoadEngine(const std::string& appId) final;
  void EnableVideo(bool pauseVideo) final;

  // The engine this client holds; empty before LoadEngine and after UnloadEngine.
  const platform::Handle<platform::RtcEngine>& engine() const { return mRtcEngine; }

 protected:
  platform::App& app() const { return app_; }
  // Join success, user joined and user offline call this client's (virtual) handlers.
  void install_handlers();
  // The target image node, when it is there (active).
  platform::Node* target_image() const;

  platform::Handle<platform::RtcEngine> mRtcEngine;

 private:
  // Points the picture at `uid`, or turns it off for 0.
  void show(std::uint32_t uid);

  platform::App& app_;
  // The users the picture takes, in the order they arrived, and the one it shows.
  std::vector<std::uint32_t> arrivals_;
  std::uint32_t shown_user_ = 0;
};
