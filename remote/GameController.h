#pragma once
// Runs the cast: it asks for the microphone and camera permissions, shows the RTC engine's
// version, and at a join makes the video-chat client of the chosen role (BroadcasterVC for mode
// 0, AudienceVC otherwise), switches the cast screens through agoraclickevent, joins the channel
// and wires the exit button and the microphone toggle. Its node survives scene loads. The current
// client is class-wide: one per App, whatever the number of controllers.
//
// One per App: a controller that is created (its scene shown, its node active) takes over from
// the one kept from an earlier scene, which is destroyed; the newest is the one the scene's join
// buttons and screen switch are bound to. A cast whose screens went with their scene (its `agora`
// reads empty) is ended as its exit ends it: left, the engine destroyed, the client dropped.
//
// A join while a cast runs leaves the running cast first (its client leaves the channel and stops
// its sharing; the engine is kept and used again), then joins anew. The buttons wired at a join
// are rewired at the next one, never wired twice. The microphone buttons act on the App's engine
// as it is at the press, and the toggle shows what the microphone does.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "remote/IVideoChatClient.h"
#include "remote/PlayerMode.h"

namespace platform {
class Button;
}  // namespace platform

class agoraclickevent;
class ToggleButton;

class GameController : public platform::Behaviour {
 public:
  struct Shared {
    // The current client; empty when no cast runs.
    std::shared_ptr<IVideoChatClient> app;
    // The App's one controller: the one of the newest scene that holds one, kept across loads.
    platform::Handle<GameController> Instance;
  };
  static Shared& shared(platform::App& app);

  platform::Handle<agoraclickevent> agora;
  platform::Array<std::string> permissionList;
  std::string HomeSceneName = "MainScene";
  // The channel name of the last join.
  std::string channel;
  std::string AudienceSceneName = "AudPlayScene";
  std::string BroadcastSceneName = "CastARScene";
  // The RTC service's App ID; the install's (configured_rtc_app_id) while empty.
  std::string AppID;

  ::PlayerMode GetPlayerMode() const { return mode_; }
  void SetPlayerMode(::PlayerMode mode) { mode_ = mode; }

  void on_created() override;
  void on_first_frame() override;
  void on_update() override;
  void on_destroy() override;
  void on_app_pause(bool paused) override;
  void on_app_quit() override;

  // Whether the App ID counts as configured: more than 10 characters.
  bool CheckAppId() const;

  void OnJoinButtonClicked(int mode);
  void OnLevelFinishedLoading();
  void OnLeavebrodcastButtonClicked();
  void OnLeaveButtonClicked();

 private:
  // A press action added by the controller to a button, removed again before the next join's.
  struct Wired {
    platform::Handle<platform::Button> button;
    std::uint64_t listener = 0;
  };

  const std::string& app_id() const;
  void wire(std::optional<Wired>& slot, platform::Button& button, void (GameController::*action)());
  void unwire_all();
  // Leaves the channel with the current client and lets it go; false without one.
  bool leave_current();
  // Ends the cast when the scene it was set up in is gone.
  void end_cast_of_unloaded_scene();
  void SetupToggleMic();
  void mic_off();
  void mic_on();

  ::PlayerMode mode_ = ::PlayerMode::BroadCaster;
  std::optional<Wired> exit_, mic_off_, mic_on_;
  platform::Handle<ToggleButton> mic_toggle_;
};
