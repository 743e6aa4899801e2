// The base client: the engine it gets and destroys, its join with the microphone off, the remote
// users it shows on its target image (the last to arrive; when it goes, the one before it that is
// still there; none left, the surface is off), video on and off, and the first-picture logger
// added once per engine.

#include "remote/PlayerViewControllerBase.h"

#include <gtest/gtest.h>

#include "platform/rtc/video_surface.h"
#include "platform/ui/graphic.h"
#include "remote_fixture.h"

using namespace remote_test;

namespace {

// Drives the base client on three phones that share one simulated service: viewer holds the client
// under test, while first and second are remote users driven directly through their engines.
// start() loads the engine, joins, hooks up the scene's image and waits for the channel; arrive()
// then brings a remote user in. Events reach the client as the simulation steps, so a few frames
// pass between a change and its checks. Results are read from the surface on myImage, the viewer's
// engine and its log.
struct BaseClient : ::testing::Test, Phones {
  Sim::Phone& viewer = phone("viewer");
  Sim::Phone& first = phone("first");
  Sim::Phone& second = phone("second");
  PlayerViewControllerBase client{viewer.app()};

  void SetUp() override {
    viewer.open_scene_json(R"({"nodes": [{"name": "myImage", "components": [{"type": "RawImage"}]}]})");
    sim.step();
  }
  // The scene declares myImage with a RawImage only; the VideoSurface that surface() looks for is
  // there once these calls have run, and the lookup gives null before.
  void start() {
    client.LoadEngine(kAppId);
    client.Join("ward 7");
    client.OnSceneLoaded();
    until_joined(viewer);
  }
  VideoSurface* surface() { return viewer.node("myImage").get_component<VideoSurface>(); }
  void arrive(Sim::Phone& p) {
    // Video is on before the join, so the user has a picture to send on arrival.
    engine(p).enable_video();
    join(p);
    sim.step(2);
  }
  int lines(const std::string& text) { return viewer.log().count(text); }
};

TEST_F(BaseClient, JoinsWithVideoOnAndTheMicrophoneOffAndAnEngineAtTheMostVerboseFilter) {
  start();
  RtcEngine& e = engine(viewer);
  EXPECT_EQ(e.log_filter(), 2063u);
  EXPECT_TRUE(e.video_enabled());
  EXPECT_TRUE(e.video_observer_enabled());
  EXPECT_FALSE(e.local_audio_enabled());
  EXPECT_TRUE(e.local_audio_muted());
  EXPECT_TRUE(viewer.logged("calling join (channel = ward 7)"));
  EXPECT_TRUE(viewer.logged("initializeEngine done"));
  EXPECT_TRUE(viewer.logged("JoinChannelSuccessHandler: uid = " + std::to_string(e.local_uid())));
  ASSERT_NE(surface(), nullptr);
  EXPECT_FALSE(surface()->enabled()) << "nothing is shown before a remote user arrives";
}

// Traced by user shown: first, second, first again when second leaves, second on its return, still
// second when first leaves, then none. A client that remembered only the latest uid would fail at
// the third step.
TEST_F(BaseClient, TheImageShowsTheLastArrivalAndFallsBackToTheOneBeforeWhenItGoes) {
  start();
  arrive(first);
  arrive(second);
  ASSERT_NE(surface(), nullptr);
  EXPECT_TRUE(surface()->enabled());
  EXPECT_TRUE(surface()->drawing());
  EXPECT_EQ(surface()->frame_rate(), 30);
  EXPECT_EQ(surface()->user(), engine(second).local_uid());
  EXPECT_TRUE(viewer.logged("onUserJoined: uid = " + std::to_string(engine(first).local_uid()) + " elapsed = "));

  const std::uint32_t first_uid = engine(first).local_uid();
  engine(second).leave_channel();
  sim.step(2);
  EXPECT_TRUE(surface()->enabled()) << "the user shown went: the one still there is shown";
  EXPECT_EQ(surface()->user(), first_uid);

  arrive(second);
  ASSERT_EQ(surface()->user(), engine(second).local_uid());
  engine(first).leave_channel();
  sim.step(2);
  EXPECT_TRUE(surface()->enabled()) << "a user not shown went: the picture stays";
  EXPECT_EQ(surface()->user(), engine(second).local_uid());
  EXPECT_TRUE(viewer.logged("onUserOffline: uid = " + std::to_string(first_uid) + " reason = quit"));

  engine(second).leave_channel();
  sim.step(2);
  EXPECT_FALSE(surface()->enabled()) << "nobody left to show";
}

// LoadEngine is not called, so each call has to cope with a missing engine, and none may create
// one on demand.
TEST_F(BaseClient, WithoutAnEngineItOnlyLogs) {
  client.Join("ward 7");
  client.Leave();
  client.EnableVideo(true);
  client.UnloadEngine();
  EXPECT_TRUE(viewer.logged("calling join (channel = ward 7)"));
  EXPECT_FALSE(viewer.logged("initializeEngine done"));
  EXPECT_TRUE(viewer.logged("calling leave"));
  EXPECT_TRUE(viewer.logged("calling unloadEngine"));
  EXPECT_FALSE(RtcEngine::get(viewer.app()));
}

// The argument works as a pause flag: true turns the video off and false turns it on. Leave ends
// the channel and the video observer but keeps the engine, which goes only with UnloadEngine.
TEST_F(BaseClient, VideoGoesOffAndOnUntilTheEngineIsUnloaded) {
  start();
  client.EnableVideo(true);
  EXPECT_FALSE(engine(viewer).video_enabled());
  client.EnableVideo(false);
  EXPECT_TRUE(engine(viewer).video_enabled());
  client.Leave();
  EXPECT_EQ(engine(viewer).channel_state(), RtcEngine::ChannelState::idle);
  EXPECT_FALSE(engine(viewer).video_observer_enabled());
  client.UnloadEngine();
  EXPECT_FALSE(RtcEngine::get(viewer.app()));
  EXPECT_FALSE(client.engine());
  client.EnableVideo(true);
  EXPECT_FALSE(RtcEngine::get(viewer.app())) << "nothing makes a new engine";
}

// Leave keeps the engine, and with it the handler added for the first join. If the second join
// added another, its one decoded picture would be logged twice, giving 1 + 2 = 3 lines instead of
// 2.
TEST_F(BaseClient, AJoinAgainOnTheSameEngineLogsEachFirstPictureOnce) {
  start();
  arrive(first);
  sim.step(10);
  // The closing w: marks the end of the uid, so a search for uid 12 cannot also count the lines of
  // 123.
  const std::string decoded = "OnFirstRemoteVideoDecoded: uid:" + std::to_string(engine(first).local_uid()) + " w:";
  EXPECT_EQ(lines(decoded), 1);
  client.Leave();
  client.Join("ward 7");
  until_joined(viewer);
  sim.step(10);
  EXPECT_EQ(engine(viewer).first_remote_video_decoded_handlers(), 1);
  EXPECT_EQ(lines(decoded), 2) << "once for each join, not once for each join so far";
  EXPECT_EQ(surface()->user(), engine(first).local_uid()) << "the second join shows the user again";
}

// The client is destroyed while its join is still pending, yet the engine lives on and completes
// it. The handlers left on that engine must notice that their client is gone rather than reach
// into it, so neither event is logged.
TEST_F(BaseClient, EventsForAClientThatIsGoneFindNobody) {
  auto gone = std::make_unique<PlayerViewControllerBase>(viewer.app());
  gone->LoadEngine(kAppId);
  gone->Join("ward 7");
  gone.reset();
  until_joined(viewer);
  arrive(first);
  EXPECT_FALSE(viewer.logged("JoinChannelSuccessHandler"));
  EXPECT_FALSE(viewer.logged("onUserJoined"));
}

}  // namespace
