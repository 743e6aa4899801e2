// The cast controller on the cast scene: joins in each role, the App ID's test, leaving with and
// without a cast, a join while a cast runs (left first, engine kept), the exit and microphone
// buttons wired once per join and acting on the engine of the moment, pause, quit, permissions and
// the stored channel name.

#include "remote/GameController.h"

#include <gtest/gtest.h>

#include <functional>

#include "cast_scene.h"
#include "platform/core/scene.h"
#include "platform/rtc/video_surface.h"
#include "platform/services/permissions.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "remote/AudienceVC.h"
#include "remote/BroadcasterVC.h"
#include "remote/ToggleButton.h"
#include "remote/agoraclickevent.h"

using namespace remote_test;

namespace {

// Runs the cast controller on simulated phones, through its handlers and the cast's own buttons,
// and reads the outcome from the nodes, the log and the phone's RtcEngine. Cast sets up one phone
// on the scene; its join() brings the menu up if needed, fills in the channel, calls the
// controller and steps a single frame. That frame does not promise a finished join, so tests that
// need the channel call until_joined next. The exit button destroys the engine, so the engine is
// looked up afresh after a leave and not held.
struct Cast : Phones {
  Sim::Phone& caster = phone("caster");
  // Declared after caster because members are initialised in this order and the CastPhone is built
  // on that phone.
  CastPhone cast{caster, sim};

  explicit Cast(const std::string& app_id = kAppId) {
    caster.open_scene_json(cast_scene(app_id));
    sim.step();
  }
  // Opens the cast menu when it is not up (a join from a cast: as a test can only), then joins.
  void join(int mode, const std::string& channel = "ward 7") {
    if (cast.shown("cast/CastButton"))
      cast.open_cast_menu();
    else if (!cast.shown("CastMenu"))
      cast.controller().agora->Wall_click_agora();
    // The name has to be in the field before the click, since an empty one only warns and makes no
    // client.
    cast.set_channel(channel);
    cast.controller().OnJoinButtonClicked(mode);
    sim.step();
  }
  ToggleButton& toggle() { return cast.ui("CastControls/ToggleButton").get_component<ToggleButton>()[0]; }
  // MicOff is the button that switches the microphone off, so it is up while the microphone is
  // live and MicOn is up while it is muted.
  bool mic_off_shown() { return cast.ui("CastControls/ToggleButton/MicOff").active_self(); }
  Button& button(const std::string& path) { return *cast.ui(path).get_component<Button>(); }
};

// Adds an open menu to a world with the default App ID. Tests that need another App ID or several
// worlds use TEST and build their own.
struct Controller : ::testing::Test, Cast {
  void SetUp() override { cast.open_cast_menu(); }
};

// Zero is the one broadcaster mode among these; 2 and -1 show that an unexpected number is not
// refused but falls to the audience. Each case gets a fresh world, so no client or log line from
// the one before can satisfy its checks.
TEST(GameController, ModeZeroBroadcastsAndAnyOtherModeWatches) {
  struct Case {
    int mode;
    bool broadcaster;
  };
  for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{-1, false}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    Cast world;
    world.join(c.mode);
    IVideoChatClient* client = world.cast.client();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(dynamic_cast<BroadcasterVC*>(client) != nullptr, c.broadcaster);
    EXPECT_EQ(dynamic_cast<AudienceVC*>(client) != nullptr, !c.broadcaster);
    EXPECT_EQ(world.cast.controller().GetPlayerMode(), c.broadcaster ? PlayerMode::BroadCaster : PlayerMode::Audience);
    EXPECT_EQ(world.cast.controller().channel, "ward 7");
    const std::string name = c.broadcaster ? "BroadCaster" : "Audience";
    EXPECT_TRUE(world.caster.logged(LogLevel::warning, "Joining with mode = " + name));
    EXPECT_FALSE(world.cast.shown("CastMenu"));
    EXPECT_EQ(world.cast.shown("WallScreen"), c.broadcaster) << "the broadcaster shares the scenario's screen";
    EXPECT_EQ(world.cast.shown("AudienceScreen"), !c.broadcaster);
    world.until_joined(world.caster);
  }
}

// The refusal comes before anything changes: there is no client, the menu stays up and the engine
// made for the menu remains idle.
TEST_F(Controller, AnEmptyChannelNameOnlyWarns) {
  join(0, "");
  EXPECT_TRUE(caster.logged(LogLevel::warning, "Channel name is empty!"));
  EXPECT_EQ(cast.client(), nullptr);
  EXPECT_TRUE(cast.shown("CastMenu"));
  EXPECT_EQ(RtcEngine::get(caster.app())->channel_state(), RtcEngine::ChannelState::idle);
}

// Ten characters fail and eleven pass. An empty field passes as well, since the install's own App
// ID then serves. In each case the engine exists exactly when CheckAppId says yes, before the join
// and after it.
TEST(GameController, AnAppIdCountsFromElevenCharacters) {
  struct Case {
    std::string id;
    bool configured;
  };
  for (const Case& c : {Case{"0123456789", false}, Case{"0123456789a", true}, Case{"", true}}) {
    SCOPED_TRACE("App ID of " + std::to_string(c.id.size()) + " characters");
    Cast world(c.id);
    world.cast.open_cast_menu();
    EXPECT_EQ(world.cast.controller().CheckAppId(), c.configured);
    EXPECT_EQ(static_cast<bool>(RtcEngine::get(world.caster.app())), c.configured);
    const std::string version = world.cast.ui("CastMenu/VersionText").get_component<Text>()->text();
    EXPECT_EQ(version, c.configured ? "SDK Version : 1.0.0 (in-process service)" : "");
    world.join(0);
    EXPECT_NE(world.cast.client(), nullptr) << "a join goes on whatever the App ID";
    EXPECT_EQ(static_cast<bool>(RtcEngine::get(world.caster.app())), c.configured);
    // With no engine there is no microphone state to read, so the toggle is judged only by which
    // button it shows.
    if (!c.configured) {
      ASSERT_FALSE(world.mic_off_shown()) << "no engine, no live microphone";
      world.sim.tap_widget(world.caster, kPortrait + "CastControls/ToggleButton/MicOn");
      EXPECT_TRUE(world.mic_off_shown()) << "without an engine the toggle still flips";
    }
  }
  Cast unset("");
  unset.cast.open_cast_menu();
  EXPECT_TRUE(unset.cast.controller().AppID.empty()) << "the install's App ID, a secret, stays out of the field";
  EXPECT_TRUE(unset.cast.controller().CheckAppId());
}

// Both leave handlers run with no client. Unlike the leave of a running cast, they must neither
// destroy the engine nor touch the menu.
TEST_F(Controller, LeavingWithoutACastChangesNothing) {
  cast.controller().OnLeaveButtonClicked();
  cast.controller().OnLeavebrodcastButtonClicked();
  sim.step();
  EXPECT_TRUE(cast.shown("CastMenu"));
  EXPECT_TRUE(RtcEngine::get(caster.app())) << "the engine of the first frame stays";
}

// The other phone witnesses the order: the audience's uid arrives, that uid goes, then a second
// uid arrives. Unlike the exit button, this leave must not destroy the engine, so the pointer
// taken after the first join is compared with the one found after the second.
TEST_F(Controller, AJoinWhileACastRunsLeavesItFirstAndKeepsTheEngine) {
  Sim::Phone& other = phone("other");
  std::vector<std::uint32_t> arrived, left;
  engine(other).set_on_user_joined([&](std::uint32_t uid, int) { arrived.push_back(uid); });
  engine(other).set_on_user_offline([&](std::uint32_t uid, RtcOfflineReason) { left.push_back(uid); });
  // Qualified because Cast::join hides the base's join, and called after the handlers are set so
  // that no arrival is missed.
  Phones::join(other);

  join(1);
  until_joined(caster);
  const RtcEngine* first_engine = RtcEngine::get(caster.app()).try_get();
  const std::uint32_t first_uid = engine(caster).local_uid();
  join(0);
  until_joined(caster);
  // Two more frames let the other phone hear of the leave and the new arrival before its lists are
  // read.
  sim.step(2);

  EXPECT_EQ(RtcEngine::get(caster.app()).try_get(), first_engine);
  EXPECT_NE(dynamic_cast<BroadcasterVC*>(cast.client()), nullptr);
  EXPECT_TRUE(caster.logged("the running cast is left before the new join"));
  EXPECT_FALSE(caster.logged(LogLevel::error, "RTC")) << "no join refused: " << testing::PrintToString(caster.lines());
  EXPECT_EQ(left, (std::vector<std::uint32_t>{first_uid}));
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_EQ(arrived[1], engine(caster).local_uid());
  EXPECT_TRUE(dynamic_cast<BroadcasterVC*>(cast.client())->sharing()) << "the other phone is there for the new join";
}

// The second join is what could double the wiring: with two listeners on MicOn, one tap would flip
// the toggle twice and leave it as it was. Hence the count of 1 per button, and the check that
// each tap changes both the button shown and the engine's audio state.
TEST_F(Controller, TheButtonsAreWiredOncePerJoinAndTheToggleShowsTheMicrophone) {
  join(0);
  EXPECT_TRUE(mic_off_shown()) << "the broadcaster joins with its microphone live";
  EXPECT_TRUE(toggle().tapped);
  join(1);
  EXPECT_FALSE(mic_off_shown()) << "the audience joins muted";
  for (const char* path : {"CastControls/ButtonExit", "CastControls/ToggleButton/MicOff", "CastControls/ToggleButton/MicOn"})
    EXPECT_EQ(button(path).on_click.listener_count(), 1) << path;

  cast.press("CastControls/ToggleButton/MicOn");
  EXPECT_TRUE(mic_off_shown()) << "one tap, one flip";
  EXPECT_TRUE(engine(caster).local_audio_enabled());
  EXPECT_FALSE(engine(caster).local_audio_muted());
  cast.press("CastControls/ToggleButton/MicOff");
  EXPECT_FALSE(mic_off_shown());
  EXPECT_FALSE(engine(caster).local_audio_enabled());
  EXPECT_TRUE(engine(caster).local_audio_muted());
}

// The exit destroys the first engine and the next join makes another. A button still tied to the
// engine it was first wired for could flip its picture and leave the new microphone on, which the
// last two checks rule out.
TEST_F(Controller, TheMicrophoneButtonsActOnTheEngineOfTheMoment) {
  join(0);
  cast.press("CastControls/ButtonExit");
  EXPECT_FALSE(RtcEngine::get(caster.app())) << "a leave destroys the engine";
  join(0);
  ASSERT_TRUE(RtcEngine::get(caster.app()));
  ASSERT_TRUE(mic_off_shown());
  cast.press("CastControls/ToggleButton/MicOff");
  EXPECT_FALSE(mic_off_shown());
  EXPECT_FALSE(engine(caster).local_audio_enabled()) << "the new engine's microphone is off";
  EXPECT_TRUE(engine(caster).local_audio_muted());
}

TEST_F(Controller, AnAudienceLeaveRemovesTheVideoSurfacesAndBringsTheMenuBack) {
  join(1);
  ASSERT_NE(cast.ui("AudienceScreen/myImage").get_component<VideoSurface>(), nullptr);
  // Gives the image a texture, so that the null check after the leave proves it was cleared.
  cast.ui("AudienceScreen/myImage").get_component<RawImage>()->set_texture(std::make_shared<Texture>());
  cast.press("CastControls/ButtonExit");
  EXPECT_EQ(cast.client(), nullptr);
  EXPECT_FALSE(RtcEngine::get(caster.app()));
  EXPECT_EQ(cast.ui("AudienceScreen/myImage").get_component<VideoSurface>(), nullptr);
  EXPECT_EQ(cast.ui("AudienceScreen/mainImage").get_component<VideoSurface>(), nullptr);
  EXPECT_EQ(cast.ui("AudienceScreen/myImage").get_component<RawImage>()->texture(), nullptr);
  EXPECT_TRUE(cast.shown("CastMenu"));
  EXPECT_FALSE(cast.shown("AudienceScreen"));
  EXPECT_EQ(button("CastControls/ButtonExit").on_click.listener_count(), 0) << "the cast's buttons go with it";
}

TEST_F(Controller, ABroadcasterLeaveBringsTheMenuBackAndLeavesTheImagesAlone) {
  join(0);
  EXPECT_TRUE(caster.node("maincamera/RenderCamera").active_self());
  ASSERT_NE(cast.ui("WallScreen/myImage").get_component<VideoSurface>(), nullptr) << "the broadcaster's own myImage";
  cast.press("CastControls/ButtonExit");
  EXPECT_EQ(cast.client(), nullptr);
  EXPECT_FALSE(RtcEngine::get(caster.app()));
  EXPECT_TRUE(cast.shown("CastMenu"));
  EXPECT_FALSE(cast.shown("WallScreen"));
  EXPECT_FALSE(caster.node("maincamera/RenderCamera").active_self());
  // One more frame gives a delayed removal time to show; unlike the audience's surfaces, this one
  // must survive the leave.
  sim.step();
  EXPECT_NE(cast.ui("WallScreen/myImage").get_component<VideoSurface>(), nullptr);
}

// The first pause and resume run with an engine but no cast, so a resume that enabled video
// unconditionally would fail here. With a cast running, the same two calls switch the video off
// and on again.
TEST_F(Controller, PausingTurnsTheCastsVideoOffAndResumingOn) {
  caster.app().set_paused(true);
  caster.app().set_paused(false);
  EXPECT_FALSE(engine(caster).video_enabled()) << "no cast: nothing";
  join(1);
  caster.app().set_paused(true);
  EXPECT_FALSE(engine(caster).video_enabled());
  caster.app().set_paused(false);
  EXPECT_TRUE(engine(caster).video_enabled());
}

TEST_F(Controller, QuittingDestroysTheEngine) {
  ASSERT_TRUE(RtcEngine::get(caster.app()));
  caster.app().quit();
  EXPECT_FALSE(RtcEngine::get(caster.app()));
}

// Only the microphone is refused, so five frames give five requests for it and none for the
// camera.
TEST_F(Controller, RefusedPermissionsAreAskedForEveryFrame) {
  Permissions& permissions = Permissions::of(caster.app());
  EXPECT_EQ(cast.controller().permissionList.items(),
            (std::vector<std::string>{"android.permission.RECORD_AUDIO", "android.permission.CAMERA"}));
  permissions.set_granted(Permission::microphone, false);
  sim.step(5);
  EXPECT_EQ(permissions.requests(Permission::microphone), 5);
  EXPECT_EQ(permissions.requests(Permission::camera), 0);
}

// Does without Cast, whose constructor opens the scene at once: the stored name has to be in the
// preferences before the scene starts.
TEST(GameController, TheStoredChannelNameFillsTheFieldUnlessEmpty) {
  for (const std::string stored : {"", "ward 9"}) {
    Phones world;
    Sim::Phone& p = world.phone("caster");
    p.prefs().set_string("ChannelName", stored);
    p.open_scene_json(cast_scene());
    world.sim.step();
    CastPhone cast{p, world.sim};
    cast.open_cast_menu();
    EXPECT_EQ(cast.ui("CastMenu/ChannelName").get_component<InputField>()->text(), stored);
  }
}

// Every GameController of the App, kept or not, active or not.
int controllers(App& app) {
  int n = 0;
  // A std::function because the lambda calls itself by name, which an auto variable cannot do in
  // its own initialiser. Nothing asks whether a node is active, so hidden ones count too.
  std::function<void(const Node&)> count = [&](const Node& node) {
    n += static_cast<int>(node.get_components<GameController>().size());
    for (const auto& child : node.children()) count(*child);
  };
  // Both scenes are walked because a controller kept across scene changes would be missed by
  // counting the current scene alone.
  for (Scene* scene : {&app.scenes().current(), &app.scenes().persistent()})
    for (const auto& root : scene->roots()) count(*root);
  return n;
}

// Each visit of a scene with a controller used to add one more that was kept, and each asked for
// the refused permissions every frame. The newest takes over from the one kept: one per App, and
// one request a frame; a cast still runs through it, and one whose scene goes ends (the other side
// sees the user quit) rather than keep a client bound to the scene that went.
TEST(GameController, VisitingTheCastScenesLeavesOneControllerThatStillCasts) {
  Phones world;
  Sim::Phone& b = world.phone("broadcaster");
  Sim::Phone& a = world.phone("audience");
  CastPhone broadcaster{b, world.sim}, audience{a, world.sim};
  // Each visit loads the scene anew on both phones, so one controller kept per visit would make
  // four by the last. The check on agora matters as much as the count: a survivor still pointing
  // at the previous scene's component would pass the count and then fail to cast.
  for (int visit = 0; visit < 4; ++visit)
    for (CastPhone* p : {&broadcaster, &audience}) {
      SCOPED_TRACE("visit " + std::to_string(visit) + " of " + p->p.app().name());
      p->p.open_scene_json(cast_scene(kAppId));
      world.sim.step();
      p->open_cast_menu();
      world.sim.step();
      EXPECT_EQ(controllers(p->p.app()), 1);
      EXPECT_EQ(p->controller().agora.try_get(), &p->p.component<agoraclickevent>("CastScreens"))
          << "bound to the scene shown";
    }
  Permissions& permissions = Permissions::of(a.app());
  // Refused only after the visits, so the count covers just these five frames; four controllers
  // asking would have made it 20. It is granted again before the joins.
  permissions.set_granted(Permission::microphone, false);
  world.sim.step(5);
  EXPECT_EQ(permissions.requests(Permission::microphone), 5) << "one controller asks, once a frame";
  permissions.set_granted(Permission::microphone, true);

  for (auto [p, mode] : {std::pair{&broadcaster, 0}, std::pair{&audience, 1}}) {
    p->set_channel("ward 7");
    p->controller().OnJoinButtonClicked(mode);
  }
  world.until_joined(b);
  world.until_joined(a);
  // Ten frames let the two sides find each other before the audience taps. The tap becomes one
  // stroke, and three more frames carry it to the broadcaster, where it shows as a single child of
  // DrawAnchor.
  world.sim.step(10);
  world.sim.tap(a, {135.0f, 300.0f});
  world.sim.step(3);
  Node* dots = b.app().find("DrawAnchor");
  ASSERT_NE(dots, nullptr) << "the stroke arrives through the controllers that took over";
  EXPECT_EQ(dots->child_count(), 1);

  // Read while the cast still runs: opening the scene again ends it, and the log check below needs
  // the uid the broadcaster knew.
  const std::uint32_t uid = world.engine(a).local_uid();
  a.open_scene_json(cast_scene(kAppId));
  world.sim.step(3);
  EXPECT_EQ(GameController::shared(a.app()).app, nullptr) << "no client bound to the scene that went";
  EXPECT_TRUE(b.logged("onUserOffline: uid = " + std::to_string(uid) + " reason = quit"));
  audience.open_cast_menu();
  world.sim.step();
  EXPECT_EQ(controllers(a.app()), 1);
}

}  // namespace
