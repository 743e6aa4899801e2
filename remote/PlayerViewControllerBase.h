#pragma once
// The common part of the two video-chat clients: it gets and destroys the App's RTC engine, joins
// and leaves the channel, turns video on and off, and shows a remote user's video on one image
// node (RemoteStreamTargetImage) when that user arrives. A plain class, not a behaviour: the
// cast controller owns it from the join to the leave.
//
// The engine's handlers reach the client through a handle, so that an event that comes after the
// client is gone (it was replaced, or dropped at a leave) finds nobody rather than freed memory.

#include <cstdint>
#include <string>

#include "platform/core/handle.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/rtc_types.h"
#include "remote/IVideoChatClient.h"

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
  platform::App& app_;
};
