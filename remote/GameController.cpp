#include "remote/GameController.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/rtc/rtc_app_id.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/video_surface.h"
#include "platform/services/permissions.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "remote/AudienceVC.h"
#include "remote/BroadcasterVC.h"
#include "remote/ToggleButton.h"
#include "remote/agoraclickevent.h"

using platform::Handle;
using platform::Node;
using platform::RtcEngine;

namespace {

// Looks at the node's own flag, not at its parents', and counts a missing node as off.
bool own_flag(const Handle<Node>& node) {
  const Node* n = node.try_get();
  return n && n->active_self();
}

}  // namespace

GameController::Shared& GameController::shared(platform::App& app) { return app.state<Shared>(); }

void GameController::on_created() {
  permissionList = {"android.permission.RECORD_AUDIO", "android.permission.CAMERA"};
  Handle<GameController>& instance = shared(app()).Instance;
  if (GameController* earlier = instance.try_get(); earlier && earlier != this) {
    // The earlier one's scene is gone (its `agora` reads empty): its cast, if one still runs, ends
    // with it. Two controllers of one scene share that scene's cast.
    if (!earlier->agora) earlier->end_cast_of_unloaded_scene();
    app().log().info("GameController: the controller of the scene shown takes over from the one kept before");
    app().destroy(earlier->node());
  }
  instance = Handle<GameController>(this);
  app().keep_across_loads(node());
}

void GameController::end_cast_of_unloaded_scene() {
  if (!shared(app()).app) return;
  app().log().warning("GameController: the cast's screens went with their scene; the cast ends");
  leave_current();
}

// The install's ID is not copied into the field: fields are written out in state dumps, and the ID
// is a secret.
const std::string& GameController::app_id() const {
  return AppID.empty() ? platform::configured_rtc_app_id(app()) : AppID;
}

bool GameController::CheckAppId() const { return platform::app_id_configured(app_id()); }

void GameController::on_first_frame() {
  if (CheckAppId()) {
    // The handle can be empty; the version label then keeps its text.
    if (Handle<RtcEngine> engine = RtcEngine::get_or_create(app(), app_id())) {
      engine->set_log_filter(platform::rtc_log::all);
      if (Node* version = app().find("VersionText"))
        if (auto* text = version->get_component<platform::Text>()) text->set_text("SDK Version : " + engine->version());
    }
  }
  const std::string stored = app().prefs().get_string("ChannelName");
  if (!stored.empty())
    if (Node* field = app().find("ChannelName"))
      if (auto* input = field->get_component<platform::InputField>()) input->set_text(stored);
}

void GameController::on_update() {
  // `agora` reads empty once the scene it was in is unloaded: nothing of that scene is used again.
  if (!agora) end_cast_of_unloaded_scene();
  platform::Permissions& permissions = platform::Permissions::of(app());
  for (const std::string& permission : permissionList)
    if (!permissions.granted(permission)) permissions.request(permission);
}

void GameController::on_destroy() {
  Handle<GameController>& instance = shared(app()).Instance;
  if (instance.try_get() == this) instance = {};
}

void GameController::OnJoinButtonClicked(int mode) {
  Node* field = app().find("ChannelName");
  auto* input = field ? field->get_component<platform::InputField>() : nullptr;
  if (!input) throw platform::Failure("there is no input field on \"ChannelName\" to read the channel name from");
  channel = input->text();
  if (channel.empty()) {
    app().log().warning("Channel name is empty!");
    return;
  }
  mode_ = mode == 0 ? ::PlayerMode::BroadCaster : ::PlayerMode::Audience;
  const std::string name(player_mode_name(mode_));
  app().log().info(name);

  auto& current = shared(app()).app;
  if (current) {
    // The engine stays in the channel until someone leaves it, and refuses a join meanwhile.
    app().log().info("GameController: the running cast is left before the new join");
    current->Leave();
  }
  if (mode_ == ::PlayerMode::Audience) {
    current = std::make_shared<AudienceVC>(app());
    agora->For_audience();
  } else {
    agora->For_brodcast();
    current = std::make_shared<BroadcasterVC>(app());
  }
  // The cast's screens, surfaces and wired buttons are in the layout copy shown now: the screen
  // keeps its orientation until the cast ends.
  app().screen().hold_orientation(true);
  current->LoadEngine(app_id());
  app().log().warning("Joining with mode = " + name);
  current->Join(channel);
  OnLevelFinishedLoading();
}

void GameController::OnLevelFinishedLoading() {
  if (auto& client = shared(app()).app) client->OnSceneLoaded();
  // The old listeners have to go before the slots are filled again; otherwise they would stay on
  // their buttons with their ids lost, and one press would act twice.
  unwire_all();

  Node* exit = app().find("ButtonExit");
  if (auto* button = exit ? exit->get_component<platform::Button>() : nullptr) {
    // The audience canvas of the layout shown; no layout shown, no exit.
    std::optional<Handle<Node>> audience;
    // Landscape wins if both layouts are on. With landscape on and its audience canvas on, the
    // exit button leaves as audience; with that canvas off, it leaves as broadcaster.
    if (own_flag(agora->landscape))
      audience = agora->audience_canvas;
    else if (own_flag(agora->potrait))
      audience = agora->p_audience_canvas;
    if (audience)
      wire(exit_, *button,
           own_flag(*audience) ? &GameController::OnLeaveButtonClicked : &GameController::OnLeavebrodcastButtonClicked);
  }
  SetupToggleMic();
}

// On a screen without a toggle the microphone slots stay empty, as unwire_all left them.
void GameController::SetupToggleMic() {
  Node* node = app().find("ToggleButton");
  ToggleButton* toggle = node ? node->get_component<ToggleButton>() : nullptr;
  if (!toggle) return;
  mic_toggle_ = toggle;
  wire(mic_off_, toggle->button1.get(), &GameController::mic_off);
  wire(mic_on_, toggle->button2.get(), &GameController::mic_on);
  // The toggle starts from what the microphone does: the audience joins muted, the broadcaster
  // live.
  const Handle<RtcEngine> engine = RtcEngine::get(app());
  // The microphone counts as live only if it is both enabled and unmuted; without an engine it
  // counts as off.
  const bool live = engine && engine->local_audio_enabled() && !engine->local_audio_muted();
  toggle->tapped = live;
  toggle->Toggle(live);
}

// The toggle turns whether or not there is an engine. Local audio is disabled and its stream muted
// together, matching the two flags that SetupToggleMic reads.
void GameController::mic_off() {
  if (ToggleButton* toggle = mic_toggle_.try_get()) toggle->Tap();
  if (Handle<RtcEngine> engine = RtcEngine::get(app())) {
    engine->enable_local_audio(false);
    engine->mute_local_audio_stream(true);
  }
}

// Undoes both settings of mic_off; undoing only one would make the next SetupToggleMic show the
// microphone as off.
void GameController::mic_on() {
  if (ToggleButton* toggle = mic_toggle_.try_get()) toggle->Tap();
  if (Handle<RtcEngine> engine = RtcEngine::get(app())) {
    engine->enable_local_audio(true);
    engine->mute_local_audio_stream(false);
  }
}

void GameController::wire(std::optional<Wired>& slot, platform::Button& button, void (GameController::*action)()) {
  // Bound to the controller: it goes with it; a later join removes it to wire its own.
  const auto id = button.on_click.add_listener(*this, [this, action] { (this->*action)(); });
  slot = Wired{Handle<platform::Button>(button), id};
}

void GameController::unwire_all() {
  for (std::optional<Wired>* slot : {&exit_, &mic_off_, &mic_on_}) {
    // A button may have gone with its screen; then only the slot is cleared. A second call finds
    // empty slots and does nothing.
    if (*slot)
      if (platform::Button* button = (*slot)->button.try_get()) button->on_click.remove_listener((*slot)->listener);
    slot->reset();
  }
}

bool GameController::leave_current() {
  auto& current = shared(app()).app;
  if (!current) return false;
  current->Leave();
  current->UnloadEngine();
  current.reset();
  unwire_all();
  app().screen().hold_orientation(false);
  return true;
}

void GameController::OnLeavebrodcastButtonClicked() {
  if (leave_current()) agora->exit_agora_brodcast();
}

void GameController::OnLeaveButtonClicked() {
  if (!leave_current()) return;
  // The images may have gone with their screen: what is not there needs no clearing.
  if (Node* mine = app().find("myImage")) {
    if (auto* surface = mine->get_component<platform::VideoSurface>()) app().destroy(*surface);
    if (auto* image = mine->get_component<platform::RawImage>()) image->set_texture(nullptr);
  }
  if (Node* main = app().find("mainImage"))
    if (auto* surface = main->get_component<platform::VideoSurface>()) app().destroy(*surface);
  agora->exit_agora_audience();
}

void GameController::on_app_pause(bool paused) {
  // With no cast running there is no client to tell, and a pause changes nothing.
  if (auto& client = shared(app()).app) client->EnableVideo(paused);
}

// Acts on the App's engine directly, whether or not a client is running.
void GameController::on_app_quit() { RtcEngine::destroy(app()); }

namespace {
const platform::Registration<GameController> registration("GameController", [](auto& t) {
  t.field("agora", &GameController::agora);
  t.field("permissionList", &GameController::permissionList);
  t.field("HomeSceneName", &GameController::HomeSceneName);
  t.field("channel", &GameController::channel);
  t.field("AudienceSceneName", &GameController::AudienceSceneName);
  t.field("BroadcastSceneName", &GameController::BroadcastSceneName);
  t.field("AppID", &GameController::AppID);
  t.property("PlayerMode", &GameController::GetPlayerMode, &GameController::SetPlayerMode);
  t.handler("OnJoinButtonClicked", &GameController::OnJoinButtonClicked);
  t.handler("OnLevelFinishedLoading", &GameController::OnLevelFinishedLoading);
  t.handler("OnLeavebrodcastButtonClicked", &GameController::OnLeavebrodcastButtonClicked);
  t.handler("OnLeaveButtonClicked", &GameController::OnLeaveButtonClicked);
});
}  // namespace
