// A whole cast between two phones of one process, rendered offscreen, on the cast scene: the
// broadcaster's view arrives upright on the audience's "mainImage", a stroke drawn with the
// audience's finger comes back as dots in the broadcaster's AR scene (and so in the video), the
// clear removes them, and a leave on either side brings the screens back while the other side
// sees the user go.

#include <gtest/gtest.h>

#include <optional>

#include "cast_scene.h"
#include "platform/files/json_file.h"
#include "platform/render/camera.h"
#include "platform/render/offscreen.h"
#include "platform/render/render_backend.h"
#include "platform/rtc/video_surface.h"
#include "platform/runner/script.h"
#include "platform/ui/graphic.h"
#include "remote/AudienceVC.h"
#include "remote/BroadcasterVC.h"

using namespace remote_test;

namespace {

// The middle of the mostly green pixels of a picture; nullopt when there are none.
std::optional<Vec2> green_centre(const Texture& t) {
  return centre_of(t, [](int b, int g, int r) { return g > 200 && b < 80 && r < 80; });
}

int red_pixels(const Texture& t) {
  int n = 0;
  for (std::size_t i = 0; i + 3 < t.bgra.size(); i += 4) n += t.bgra[i + 2] > 200 && t.bgra[i + 1] < 80 && t.bgra[i] < 80;
  return n;
}

struct EndToEnd : ::testing::Test, Phones {
  Sim::Phone& broadcaster = phone("broadcaster");
  Sim::Phone& audience = phone("audience");
  CastPhone b{broadcaster, sim};
  CastPhone a{audience, sim};

  void SetUp() override {
    for (Sim::Phone* p : {&broadcaster, &audience}) {
      p->app().screen().set_portrait_size(270, 585);
      p->app().set_renderer(make_offscreen_renderer());
      p->open_scene_json(cast_scene(kAppId));
    }
    sim.step();
    join(b, "JoinBroadcast");
    join(a, "JoinAudience");
    until_joined(broadcaster);
    until_joined(audience);
    for (int i = 0; i < 120 && !shown_picture(); ++i) sim.step();
    ASSERT_NE(shown_picture(), nullptr) << "the broadcaster's view reaches the audience";
  }
  // The user's way in: the cast button, the channel typed in, the role's join button.
  void join(CastPhone& p, const std::string& button) {
    p.open_cast_menu();
    p.press("CastMenu/ChannelName");
    p.p.type_text("ward 7");
    sim.step();
    p.press("CastMenu/" + button);
  }
  const Texture* shown_picture() {
    auto* image = a.ui("AudienceScreen/mainImage").get_component<RawImage>();
    return image->texture() ? image->texture().get() : nullptr;
  }
  Texture broadcaster_view() {
    Texture t;
    broadcaster.app().renderer().read_pixels(broadcaster.app(), *broadcaster.component<Camera>("maincamera/RenderCamera").target, t);
    return t;
  }
  Node* anchor() { return broadcaster.app().find("DrawAnchor"); }
};

TEST_F(EndToEnd, TheBroadcastersViewArrivesUprightWhereTheBroadcasterSeesIt) {
  sim.step(4);
  const auto seen = green_centre(broadcaster_view());
  ASSERT_TRUE(seen);
  EXPECT_LT(seen->x, 0.5f);
  EXPECT_LT(seen->y, 0.5f) << "the box stands in the upper left of the render camera's view";
  const Texture& shown = *shown_picture();
  EXPECT_EQ(shown.width, 100);
  EXPECT_EQ(shown.height, 220);
  const auto arrived = green_centre(shown);
  ASSERT_TRUE(arrived);
  // The arrived picture is the view less 10 pixels on each side.
  EXPECT_NEAR(arrived->x * 100.0f + 10.0f, seen->x * 120.0f, 1.0f);
  EXPECT_NEAR(arrived->y * 220.0f + 10.0f, seen->y * 240.0f, 1.0f);

  // Its own camera's test pattern has green bars too.
  a.ui("AudienceScreen/myImage").set_active(false);
  sim.step();
  Texture screen;
  audience.app().renderer().read_screen(audience.app(), screen);
  const auto on_screen = green_centre(screen);
  ASSERT_TRUE(on_screen) << "mainImage shows it over the audience's whole screen";
  EXPECT_NEAR(on_screen->x, arrived->x, 0.02f);
  EXPECT_NEAR(on_screen->y, arrived->y, 0.02f);
}

TEST_F(EndToEnd, AStrokeOfTwelvePointsComesBackAsFortyTwoDotsInTheSharedView) {
  const Camera& render = broadcaster.component<Camera>("maincamera/RenderCamera");
  const int red_before = red_pixels(*shown_picture());
  const Vec2 from{60.0f, 250.0f}, step{12.0f, 8.0f};
  draw_stroke(audience, from, step, 12);

  Node* dots = anchor();
  ASSERT_NE(dots, nullptr);
  EXPECT_EQ(dots->parent(), &broadcaster.node("AR Session Origin"));
  ASSERT_EQ(dots->child_count(), 41 + 1);
  for (const auto& dot : dots->children()) {
    EXPECT_NEAR(render.world_to_viewport(dot->transform().position()).z, 5.0f, 1e-3f) << dot->name();
    EXPECT_EQ(dot->get_component<MeshRenderer>()->color, (Color{1, 0, 0, 1})) << "the picker's first colour";
  }
  // The first dot lies where the finger went down, as a share of the screen.
  const Vec3 first = render.world_to_viewport(dots->child(0).transform().position());
  EXPECT_NEAR(first.x, from.x / 270.0f, 1e-4f);
  EXPECT_NEAR(first.y, from.y / 585.0f, 1e-4f);

  sim.step(6);
  EXPECT_GT(red_pixels(*shown_picture()), red_before + 20) << "the dots are in the video the audience watches";

  a.press("AudienceScreen/ClearButton");
  sim.step(3);
  EXPECT_EQ(anchor(), nullptr);
}

TEST_F(EndToEnd, WhenTheAudienceLeavesItsMenuComesBackAndTheBroadcasterStopsSharing) {
  const std::uint32_t uid = engine(audience).local_uid();
  a.press("CastControls/ButtonExit");
  sim.step(3);
  EXPECT_TRUE(a.shown("CastMenu"));
  EXPECT_FALSE(a.shown("AudienceScreen"));
  EXPECT_FALSE(RtcEngine::get(audience.app()));
  EXPECT_TRUE(broadcaster.logged("onUserOffline: uid = " + std::to_string(uid) + " reason = quit"));
  auto* client = dynamic_cast<BroadcasterVC*>(b.client());
  ASSERT_NE(client, nullptr);
  EXPECT_FALSE(client->sharing());
}

TEST_F(EndToEnd, WhenTheBroadcasterLeavesAndComesBackStrokesAreDrawnOnTheNewEngine) {
  const std::uint32_t uid = engine(broadcaster).local_uid();
  b.press("CastControls/ButtonExit");
  sim.step(3);
  EXPECT_TRUE(b.shown("CastMenu"));
  EXPECT_FALSE(b.shown("WallScreen"));
  EXPECT_TRUE(audience.logged("onUserOffline: uid = " + std::to_string(uid) + " reason = quit"));
  EXPECT_FALSE(a.ui("AudienceScreen/mainImage").get_component<VideoSurface>()->enabled());

  b.press("CastMenu/JoinBroadcast");
  until_joined(broadcaster);
  sim.step(10);
  sim.tap(audience, {135.0f, 300.0f});
  sim.step(3);
  ASSERT_NE(anchor(), nullptr) << "the drawer listens to the engine of the new join";
  EXPECT_EQ(anchor()->child_count(), 1);
}

// The join button's way while a cast runs: the running cast is left and a new one joined on the
// same engine. Twenty of them still carry a stroke: each leave gave the last stream back (without
// that, the sixth join had no stream and every stroke was dropped without a sign).
TEST_F(EndToEnd, TwentyLeaveAndJoinCyclesOnOneEngineStillCarryAStroke) {
  const RtcEngine* first = &engine(audience);
  for (int cycle = 0; cycle < 20; ++cycle) {
    a.ui("CastMenu").set_active(true);
    a.controller().OnJoinButtonClicked(1);
    until_joined(audience);
  }
  EXPECT_EQ(&engine(audience), first) << "one engine throughout";
  auto* client = dynamic_cast<AudienceVC*>(a.client());
  ASSERT_NE(client, nullptr);
  EXPECT_GT(client->dataStreamId, 0);
  EXPECT_FALSE(a.ui("AudienceScreen/StreamNotice").active_self());
  sim.step(10);
  sim.tap(audience, {135.0f, 300.0f});
  sim.step(3);
  ASSERT_NE(anchor(), nullptr) << "the stroke of the twenty-first join arrives";
  EXPECT_EQ(anchor()->child_count(), 1);
}

// A stream that cannot be made (here every one of the engine's five is taken before the join)
// shows on the audience's screen, instead of strokes going nowhere without a sign; the next cast
// that has one hides it again.
TEST_F(EndToEnd, AStreamThatCannotBeMadeShowsOnTheAudiencesScreen) {
  a.client()->Leave();
  for (int i = 0; i < 5; ++i) ASSERT_GT(engine(audience).create_data_stream(true, true), 0);
  a.ui("CastMenu").set_active(true);
  a.controller().OnJoinButtonClicked(1);
  until_joined(audience);
  auto* client = dynamic_cast<AudienceVC*>(a.client());
  ASSERT_NE(client, nullptr);
  EXPECT_LE(client->dataStreamId, 0);
  Node& notice = a.ui("AudienceScreen/StreamNotice");
  EXPECT_TRUE(notice.active_in_hierarchy()) << "the audience sees that its strokes cannot go out";
  EXPECT_TRUE(audience.logged("AudienceVC: no data stream"));
  sim.tap(audience, {135.0f, 300.0f});
  sim.step(3);
  EXPECT_EQ(anchor(), nullptr);

  // Leaving and watching again (a new engine) makes a stream: the line goes.
  a.press("CastControls/ButtonExit");
  sim.step(3);
  ASSERT_TRUE(a.shown("CastMenu"));
  a.press("CastMenu/JoinAudience");
  until_joined(audience);
  EXPECT_FALSE(notice.active_self());
  sim.step(10);
  sim.tap(audience, {100.0f, 320.0f});
  sim.step(3);
  ASSERT_NE(anchor(), nullptr);
}

// Bad stroke messages sent from the audience's phone by the runner's raw-bytes step, through the
// service and the broadcaster's engine: each is refused with its reason on the broadcaster's log
// and draws nothing; the good message after them is drawn.
TEST_F(EndToEnd, BadStrokeMessagesFromTheAudienceAreRefusedAndAGoodOneIsDrawn) {
  const std::string stroke = R"({\"color\":{\"r\":1,\"g\":0,\"b\":0,\"a\":1},\"points\":[{\"x\":0.5,\"y\":0.5}]})";
  // The good message without its closing brace, to add bytes before it.
  const std::string open = stroke.substr(0, stroke.size() - 1);
  struct Case {
    const char* what;
    std::string bytes;
    const char* refusal;
  };
  const Case cases[] = {
      {"malformed JSON", R"({"text": ")" + open + R"("})",
       "RemoteDrawer: stroke message not drawn: stroke message: line 1, column 64: not valid JSON"},
      {"NaN", R"({"text": "{\"color\":{\"r\":NaN,\"g\":0,\"b\":0,\"a\":1},\"points\":[{\"x\":0.5,\"y\":0.5}]}"})",
       "RemoteDrawer: stroke message not drawn: stroke message: line 1, column 15: not valid JSON"},
      {"a number no float holds", R"({"text": "{\"color\":{\"r\":1e39,\"g\":0,\"b\":0,\"a\":1},\"points\":[]}"})",
       "RemoteDrawer: stroke message not drawn: color.r is no finite 32-bit float"},
      {"over 1024 bytes", R"({"parts": [{"text": ")" + open + R"("}, {"text": " ", "repeat": 961}, {"text": "}"}], "over_limit": true})",
       "RemoteDrawer: a stream message of 1025 bytes is dropped: a drawing message has at most 1024"},
      {"not UTF-8", R"({"parts": [{"text": ")" + open + R"(,\"note\":\""}, {"hex": "c3 28"}, {"text": "\"}"}]})",
       "RemoteDrawer: a stream message that is not UTF-8 is dropped"},
      {"bytes after a NUL", R"({"parts": [{"text": ")" + stroke + R"("}, {"hex": "00"}, {"text": "trailing"}]})",
       "RemoteDrawer: stroke message not drawn: a stroke message holds no NUL byte, this one has one at byte 64"},
  };
  auto seen = std::make_shared<LogCapture>();
  broadcaster.app().log().add_sink(seen);
  const auto send = [&](const std::string& bytes) {
    ScriptPlayer player(audience.app(), Script::parse(parse_json(R"({"steps": [{"send_stream_bytes": )" + bytes + "}]}",
                                                                 "raw.json"), "raw.json"));
    player.play_due();
    sim.step(3);
  };
  for (const Case& c : cases) {
    seen->clear();
    send(c.bytes);
    EXPECT_TRUE(seen->contains(LogLevel::error, c.refusal)) << c.what << ": " << ::testing::PrintToString(seen->texts());
    EXPECT_EQ(anchor(), nullptr) << c.what << " drew dots";
  }
  send(R"({"text": ")" + stroke + R"("})");
  ASSERT_NE(anchor(), nullptr) << "the good message is drawn";
  EXPECT_EQ(anchor()->child_count(), 1);
  broadcaster.app().log().remove_sink(seen.get());
}

}  // namespace
