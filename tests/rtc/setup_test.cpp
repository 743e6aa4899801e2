// What the platform gives a cast: the App ID and the service from the settings (the App ID never
// in the log), a fresh install that casts between its phones, the permissions the user can
// refuse, pauses that reach the app (so that its video follows them), the editor query, and the
// video surface in scene files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/files/json_file.h"
#include "platform/runner/recorder.h"
#include "platform/runner/script.h"
#include "platform/rtc/rtc_app_id.h"
#include "platform/rtc/rtc_service.h"
#include "platform/services/editor.h"
#include "platform/services/permissions.h"
#include "platform/services/settings.h"
#include "rtc_fixture.h"

using namespace rtc_test;

namespace {

// Takes entries of the form NAME=value, so a test can set the environment for one phone without
// touching that of the process.
std::shared_ptr<const Settings> settings_with(const std::vector<std::string>& environment) {
  auto s = std::make_shared<Settings>();
  s->read_environment(environment);
  return s;
}

SimPhoneOptions with_settings(std::shared_ptr<const Settings> settings) {
  SimPhoneOptions o;
  o.settings = std::move(settings);
  return o;
}

// The file name is only a label for error messages; nothing is read from disk. Malformed text
// throws FileError, which the tests of refused steps rely on.
Script inline_script(const std::string& text) { return Script::parse(parse_json(text, "inline.json"), "inline.json"); }

TEST(RtcAppId, TenCharactersOrFewerMakeNoEngineJustAsNoneDoes) {
  // The limit is tested from both sides: the placeholder and the ten digits have exactly 10
  // characters and are refused, and one character more makes 11 and is accepted.
  const std::pair<std::string, bool> cases[] = {
      {"", false}, {"YOUR_APPID", false}, {"0123456789", false}, {"0123456789A", true}};
  for (const auto& [id, configured] : cases) {
    SCOPED_TRACE("'" + id + "'");
    Sim sim;
    Sim::Phone& p = sim.add_phone();
    EXPECT_EQ(app_id_configured(id), configured);
    const auto engine = RtcEngine::get_or_create(p.app(), id);
    EXPECT_EQ(static_cast<bool>(engine), configured);
    // get() only looks an engine up, so it confirms that a refused request left nothing behind.
    EXPECT_EQ(static_cast<bool>(RtcEngine::get(p.app())), configured);
    // Each case has a new phone with an empty log, so the count is exactly one line for a refusal
    // and none for success.
    EXPECT_EQ(p.log().count("RTC: no engine: the App ID is not configured (one takes more than 10 characters)"),
              configured ? 0 : 1);
  }
}

TEST(RtcAppId, AnEngineThatExistsIsGivenWhateverTheAppIdAskedWith) {
  Sim sim;
  Sim::Phone& p = sim.add_phone();
  auto first = RtcEngine::get_or_create(p.app(), kAppId);
  // The empty id would be refused on a phone without an engine, as the check after destroy shows.
  // Here the existing engine is returned before the id matters.
  auto again = RtcEngine::get_or_create(p.app(), "");
  EXPECT_EQ(first.try_get(), again.try_get());
  RtcEngine::destroy(p.app());
  EXPECT_FALSE(first) << "references read empty once the engine is destroyed";
  EXPECT_FALSE(RtcEngine::get_or_create(p.app(), ""));
  EXPECT_TRUE(RtcEngine::get_or_create(p.app(), kAppId)) << "a new engine after a destroyed one";
}

// Drives two engines through successful and refused calls with logging at its fullest, then
// searches every line of both phones for the id. The settings' own description must show it as
// hidden too.
TEST(RtcAppId, TheAppIdIsASettingAndNeverReachesTheLog) {
  const std::string secret = "SECRET-4f1d-9a7c-cast";
  const auto settings = settings_with({"RESCUE_AR_RTC_APP_ID=" + secret});
  const auto described = settings->describe();
  EXPECT_NE(std::find(described.begin(), described.end(), "rtc_app_id = (hidden) (RESCUE_AR_RTC_APP_ID)"),
            described.end());
  Sim sim;
  auto service = std::make_shared<InProcessService>();
  Sim::Phone& b = sim.add_phone("broadcaster", with_settings(settings));
  Sim::Phone& a = sim.add_phone("audience", with_settings(settings));
  for (Sim::Phone* p : {&b, &a}) {
    use_rtc_service(p->app(), service);
    ASSERT_EQ(configured_rtc_app_id(p->app()), secret);
    auto e = RtcEngine::get_or_create(p->app(), configured_rtc_app_id(p->app()));
    ASSERT_TRUE(e);
    // The widest filter lets through as many lines as possible, so that the search at the end
    // covers them.
    e->set_log_filter(rtc_log::all);
    e->enable_video();
    e->enable_video_observer();
    e->join_channel("", "ward 7", "", 0);
    // The second join is refused because the first already holds a channel, and the third because
    // of its slash; refusals write log lines of their own, which must not carry the id either.
    e->join_channel("", "ward 7", "", 0);
    e->join_channel("", "bad/name", "", 0);
  }
  sim.step(3);
  auto eb = RtcEngine::get(b.app()), ea = RtcEngine::get(a.app());
  const int stream = ea->create_data_stream(true, true);
  ea->send_stream_message(stream, "{\"color\": []}");
  eb->set_external_video_source(true);
  const auto picture = numbered_picture(4, 4);
  eb->push_video_frame(raw_frame(picture, 4, 4));
  sim.step(3);
  ea->leave_channel();
  RtcEngine::destroy(b.app());
  ea->set_log_filter(rtc_log::all);
  sim.step();
  for (Sim::Phone* p : {&b, &a}) {
    // Guards against an empty pass: with hardly any lines logged, the search below would prove
    // nothing.
    EXPECT_GT(p->lines().size(), 10u);
    for (const auto& line : p->lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

// No service is handed to these phones, so both take the default from the settings. They can only
// meet if that service and the default App ID are shared throughout the process.
TEST(RtcSettings, AFreshInstallCastsBetweenItsPhonesThroughTheProcesssService) {
  const Settings defaults;
  EXPECT_EQ(defaults.get("rtc_service"), "in_process");
  EXPECT_TRUE(app_id_configured(defaults.get("rtc_app_id")));
  EXPECT_EQ(defaults.get("rtc_app_id"), Settings().get("rtc_app_id")) << "one App ID for the whole process";
  Sim sim;
  Sim::Phone& b = sim.add_phone("broadcaster");
  Sim::Phone& a = sim.add_phone("audience");
  std::vector<std::uint32_t> joined;
  for (Sim::Phone* p : {&b, &a}) {
    auto e = RtcEngine::get_or_create(p->app(), configured_rtc_app_id(p->app()));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->version(), "1.0.0 (in-process service)");
    e->set_on_user_joined([&joined](std::uint32_t uid, int) { joined.push_back(uid); });
    // A random number in the name puts the two phones in different channels, and also keeps them
    // apart from users of other tests on the shared service. The name holds only letters, digits
    // and spaces, as channel names require.
    e->join_channel("", "fresh install " + std::to_string(std::random_device()()), "", 0);
  }
  sim.step(3);
  EXPECT_TRUE(joined.empty()) << "two channels of different names";
  // An engine that is in a channel refuses another join, so it has to leave before it can follow
  // the broadcaster.
  RtcEngine::get(a.app())->leave_channel();
  RtcEngine::get(a.app())->join_channel("", RtcEngine::get(b.app())->channel(), "", 0);
  sim.step(3);
  // Both handlers append to the same list, so two entries mean one arrival seen on each phone.
  EXPECT_EQ(joined.size(), 2u) << "each sees the other";
}

TEST(RtcSettings, AServiceThatDoesNotExistMakesNoEngine) {
  Sim sim;
  // The App ID passed below is valid, so the unknown service name is the only cause left for the
  // refusal.
  Sim::Phone& p = sim.add_phone("p", with_settings(settings_with({"RESCUE_AR_RTC_SERVICE=webrtc"})));
  EXPECT_FALSE(RtcEngine::get_or_create(p.app(), kAppId));
  EXPECT_TRUE(p.logged(LogLevel::error,
                       "RTC: no engine: the RTC service 'webrtc' (setting rtc_service) does not exist; the services: "
                       "in_process"));
}

using PermissionAnswers = TwoPhones;

TEST_F(PermissionAnswers, BothAreGrantedUnlessTheUserRefusesAndRequestsAreCountedAndLoggedOnce) {
  auto& permissions = platform::Permissions::of(audience.app());
  EXPECT_TRUE(permissions.granted("android.permission.RECORD_AUDIO"));
  EXPECT_TRUE(permissions.granted("android.permission.CAMERA"));
  // A permission the platform does not know counts as not granted, and asking for it is logged but
  // changes nothing.
  EXPECT_FALSE(permissions.granted("android.permission.SEND_SMS"));
  permissions.set_granted(Permission::microphone, false);
  // Three rounds tell the counters from the log: each request is counted, giving 3, while each
  // message is written once.
  for (int i = 0; i < 3; ++i) {
    permissions.request("android.permission.RECORD_AUDIO");
    permissions.request("android.permission.CAMERA");
    permissions.request("android.permission.SEND_SMS");
  }
  EXPECT_FALSE(permissions.granted("android.permission.RECORD_AUDIO"));
  EXPECT_EQ(permissions.requests(Permission::microphone), 3);
  EXPECT_EQ(permissions.requests(Permission::camera), 3);
  EXPECT_EQ(audience.log().count("The app asks for the microphone permission; the user refuses it"), 1);
  EXPECT_EQ(audience.log().count("The app asks for the permission 'android.permission.SEND_SMS'"), 1);
  // The camera is granted already, so asking for it again leaves no line about the user's answer.
  EXPECT_FALSE(audience.logged("camera permission;"));
  EXPECT_TRUE(platform::Permissions::of(broadcaster.app()).granted(Permission::microphone)) << "each phone its own";
}

// Refuses both permissions before the join, checks that neither sound nor picture leaves the
// audience, then grants them in mid-channel and expects capture to start without a new join.
TEST_F(PermissionAnswers, WithoutTheMicrophoneNoSoundIsCapturedWithoutTheCameraNoPicture) {
  auto& permissions = platform::Permissions::of(audience.app());
  permissions.set_granted(Permission::microphone, false);
  permissions.set_granted(Permission::camera, false);
  cast();
  // User 0 stands for the phone's own picture, while the surface below shows the same camera as
  // seen from the other phone. That one needs the audience's id, which exists only after the join
  // in cast().
  VideoSurface& own = surface(audience, 0, "myImage");
  VideoSurface& seen = surface(broadcaster, engine(audience).local_uid(), "myImage");
  sim.step(10);
  EXPECT_FALSE(engine(audience).capturing_audio());
  EXPECT_TRUE(engine(broadcaster).capturing_audio());
  EXPECT_TRUE(audience.logged(LogLevel::warning, "RTC: the microphone is not granted: no sound is captured"));
  // Capture is held back through many frames, yet the reason is logged only once.
  EXPECT_EQ(audience.log().count("RTC: the camera is not granted: no picture is captured"), 1);
  EXPECT_FALSE(own.texture());
  EXPECT_FALSE(seen.texture());
  permissions.set_granted(Permission::camera, true);
  permissions.set_granted(Permission::microphone, true);
  sim.step(10);
  EXPECT_TRUE(own.texture());
  EXPECT_TRUE(seen.texture());
  EXPECT_TRUE(engine(audience).capturing_audio());
  // Switching local audio off ends the capture even though the microphone is granted; muting the
  // stream is a separate flag, read back through its own getter.
  engine(audience).enable_local_audio(false);
  EXPECT_FALSE(engine(audience).capturing_audio());
  engine(audience).mute_local_audio_stream(true);
  EXPECT_TRUE(engine(audience).local_audio_muted());
}

TEST_F(PermissionAnswers, AScriptStepAnswersForTheUser) {
  ScriptPlayer player(audience.app(), inline_script(R"({"steps": [
    {"permissions": {"microphone": false}}, {"permissions": {"camera": false, "microphone": true}}]})"));
  // Neither step gives a time, so both are due at once and play in order: the microphone is
  // refused and then granted, which leaves it granted with both answers in the log.
  player.play_due();
  auto& permissions = platform::Permissions::of(audience.app());
  EXPECT_TRUE(permissions.granted(Permission::microphone));
  EXPECT_FALSE(permissions.granted(Permission::camera));
  EXPECT_TRUE(audience.logged("The user refuses the microphone permission"));
  EXPECT_TRUE(audience.logged("The user grants the microphone permission"));
}

TEST(PhoneSteps, MalformedStepsAreRefusedWithThePlace) {
  // Each message starts with the path of the faulty value, so a script's author can find it: an
  // empty object, an unknown key, a text where a yes or no belongs, and a number where pause takes
  // a boolean.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"steps": [{"permissions": {}}]})", "at /steps/0/permissions: give at least one of microphone, camera"},
      {R"({"steps": [{"permissions": {"mic": false}}]})", "at /steps/0/permissions/mic: unknown key 'mic'"},
      {R"({"steps": [{"permissions": {"camera": "no"}}]})", "at /steps/0/permissions/camera: expected"},
      {R"({"steps": [{"pause": 1}]})", "at /steps/0/pause: expected"},
  };
  for (const auto& [text, message] : cases) {
    try {
      inline_script(text);
      // Reached only if parsing did not throw, which would otherwise let a malformed step pass
      // unnoticed.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

// Turns the engine's video off while the app is paused, as the cast controller does.
class VideoFollowsPause : public Behaviour {
 public:
  std::vector<bool> pauses;
  void on_app_pause(bool paused) override {
    pauses.push_back(paused);
    // The pause is recorded either way, but a phone without an engine has no video to switch, so
    // the lookup is checked first.
    if (auto engine = RtcEngine::get(app())) paused ? engine->disable_video() : engine->enable_video();
  }
};

using Pause = TwoPhones;

TEST_F(Pause, WhileTheBroadcasterIsPausedNothingIsPushedAndTheAudienceDrawsNothingNew) {
  cast();
  broadcaster.add_node("Controller").add_component<VideoFollowsPause>();
  VideoSurface& shown = surface(audience, engine(broadcaster).local_uid());
  const auto picture = numbered_picture(4, 4);
  // One push before each frame, so the number of frames sent can be compared directly with the
  // number of steps.
  auto push_for = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      engine(broadcaster).push_video_frame(raw_frame(picture, 4, 4));
      sim.step();
    }
  };
  push_for(10);
  // The baseline for the pause: the sender's count and the version of the audience's texture must
  // both stand still while pushes go on.
  const long long sent = engine(broadcaster).video_stats().frames_sent;
  const std::uint64_t version = shown.texture()->version();
  ScriptPlayer(broadcaster.app(), inline_script(R"({"steps": [{"pause": true}]})")).play_to_end();
  EXPECT_TRUE(broadcaster.app().paused());
  // The pushes are still made while paused; the engine drops them because its video is off,
  // without a warning in the log.
  push_for(10);
  EXPECT_EQ(engine(broadcaster).video_stats().frames_sent, sent);
  EXPECT_EQ(shown.texture()->version(), version);
  EXPECT_FALSE(broadcaster.logged(LogLevel::warning, "video frame not pushed")) << "a pause is no fault";
  ScriptPlayer(broadcaster.app(), inline_script(R"({"steps": [{"pause": false}]})")).play_to_end();
  push_for(10);
  // Exactly ten more: none of the paused pushes was kept back and sent late, and none of the new
  // ones was thinned out, as cast() sets a frame rate of 0 for the encoder.
  EXPECT_EQ(engine(broadcaster).video_stats().frames_sent, sent + 10);
  EXPECT_GT(shown.texture()->version(), version);
  EXPECT_EQ(broadcaster.component<VideoFollowsPause>("Controller").pauses, (std::vector<bool>{true, false}));
}

TEST_F(Pause, APausedAudienceTakesInNoVideoButMessagesStillCome) {
  cast();
  audience.add_node("Controller").add_component<VideoFollowsPause>();
  VideoSurface& shown = surface(audience, engine(broadcaster).local_uid());
  sim.step();
  const auto picture = numbered_picture(4, 4);
  const int stream = engine(broadcaster).create_data_stream(true, true);
  int messages = 0;
  engine(audience).add_on_stream_message([&](std::uint32_t, int, const std::vector<std::uint8_t>&, int) { ++messages; });
  // Pausing the app reaches the controller, which turns the engine's video off. The engine stays
  // in the channel, which is why messages go on arriving.
  audience.app().set_paused(true);
  for (int i = 0; i < 5; ++i) {
    engine(broadcaster).push_video_frame(raw_frame(picture, 4, 4));
    engine(broadcaster).send_stream_message(stream, "still here");
    sim.step();
  }
  // No picture was pushed before the pause, so the surface must have no texture at all, and the
  // receiver's count must still be zero.
  EXPECT_FALSE(shown.texture());
  EXPECT_EQ(engine(audience).video_stats().frames_received, 0);
  EXPECT_EQ(messages, 5);
  audience.app().set_paused(false);
  // The first picture pushed after the pause is enough to give the surface its texture.
  engine(broadcaster).push_video_frame(raw_frame(picture, 4, 4));
  sim.step();
  EXPECT_TRUE(shown.texture());
}

TEST(PauseRecording, AWindowSessionRecordsPausesThatPlayBack) {
  // A random name keeps runs that overlap in the shared temporary directory from overwriting each
  // other's file.
  const auto file = std::filesystem::temp_directory_path() / ("rescue-ar-pause-" + std::to_string(std::random_device()()) + ".json");
  Sim sim;
  Sim::Phone& p = sim.add_phone();
  {
    // Lives in a block of its own, so that the recorder has finished and is gone before the file
    // is loaded again.
    ScriptRecorder recorder(p.app().clock(), file, "pauses");
    recorder.pause(true);
    sim.step(2);
    recorder.pause(false);
    recorder.finish();
  }
  const Script script = Script::load(file);
  std::filesystem::remove(file);
  std::vector<bool> pauses;
  // A script can hold steps of other kinds, so only the pause steps are collected, in their order
  // in the file.
  for (const auto& step : script.steps())
    if (const auto* pause = std::get_if<PauseStep>(&step.what)) pauses.push_back(pause->paused);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

// The answer is kept per app: setting it for one phone must leave the other with the default.
TEST(DesktopEditor, TheTrainerIsNoEditorUnlessATestSaysSo) {
  Sim sim;
  Sim::Phone& a = sim.add_phone("a");
  Sim::Phone& b = sim.add_phone("b");
  EXPECT_FALSE(runs_in_desktop_editor(a.app()));
  set_runs_in_desktop_editor(a.app(), true);
  EXPECT_TRUE(runs_in_desktop_editor(a.app()));
  EXPECT_FALSE(runs_in_desktop_editor(b.app()));
}

TEST(VideoSurfaceFile, AScenePutsASurfaceOnARawImageAndRefusesANegativeRate) {
  Sim sim;
  Sim::Phone& p = sim.add_phone();
  p.open_scene_json(R"({"nodes": [{"name": "mainImage", "components": [{"type": "RawImage"},
    {"type": "VideoSurface", "fields": {"uid": 42, "drawing": false, "frameRate": 30}}]}]})");
  const auto& s = p.component<VideoSurface>("mainImage");
  EXPECT_EQ(s.user(), 42u);
  EXPECT_FALSE(s.drawing());
  // Turning drawing off in the file leaves the component itself enabled; the two are separate
  // switches.
  EXPECT_TRUE(s.enabled());
  EXPECT_EQ(s.frame_rate(), 30);
  try {
    // A rate of 0 is allowed and means every picture, so -1 is the nearest value that is refused.
    // The error must name both the component's place in the scene and the rule it broke.
    p.open_scene_json(R"({"nodes": [{"name": "mainImage", "components": [
      {"type": "VideoSurface", "fields": {"frameRate": -1}}]}]})");
    ADD_FAILURE() << "a negative rate was taken";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("/nodes/0/components/0"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("a video surface draws 0 (every picture) or more frames a second"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
