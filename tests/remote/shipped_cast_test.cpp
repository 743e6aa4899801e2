// A whole cast through the shipped scene files: a broadcaster and an audience phone in one
// process open the wall scenario as a trainee does, join through the cast menu, and the audience's
// finger draws on the broadcaster's rendered AR view. The cyan reticle of the placement indicator
// is the known object: it must arrive where the broadcaster sees it, upright.

#include <gtest/gtest.h>

#include <optional>

#include "platform/render/camera.h"
#include "platform/render/offscreen.h"
#include "platform/render/render_backend.h"
#include "platform/ui/graphic.h"
#include "remote/BroadcasterVC.h"
#include "remote_fixture.h"

using namespace remote_test;

namespace {

// Path prefix of the portrait layout. The scene also holds a Landscape copy of the screens, so a
// path has to say which one it means.
const std::string kUi = "Canvas/Portrait/";
// Size of both phones' screens. The tests also divide finger positions by it to get shares of the
// screen.
constexpr float kWidth = 270.0f, kHeight = 585.0f;

// The middle of a picture's cyan pixels; nullopt when fewer than 20 are.
std::optional<Vec2> cyan_centre(const Texture& t) {
  // The low limit on red keeps white and light grey out. The minimum of 20 keeps a few stray
  // pixels from passing for the reticle.
  return centre_of(t, [](int b, int g, int r) { return b > 200 && g > 200 && r < 90; }, 20);
}

// Phones is a base, so its simulator and RTC service exist before the two members below call
// phone(), which needs both.
struct ShippedCast : ::testing::Test, Phones {
  Sim::Phone& broadcaster = phone("broadcaster");
  Sim::Phone& audience = phone("audience");

  // Brings each test to the same state: both phones in one channel and a first video picture on
  // the audience's screen. The waits are counted in simulated frames, so a cast that never starts
  // ends in a failed assertion and not in a hang.
  void SetUp() override {
    for (Sim::Phone* p : {&broadcaster, &audience}) {
      p->app().screen().set_portrait_size(static_cast<int>(kWidth), static_cast<int>(kHeight));
      p->app().set_renderer(make_offscreen_renderer());
      p->open_scene("wall");
      // The instruction cards, which cover the screen when it opens, put away as their last Done does.
      for (const char* copy : {"Portrait", "Landscape"})
        p->node(std::string("Canvas/") + copy + "/Instructions").set_active(false);
    }
    sim.step();
    for (Sim::Phone* p : {&broadcaster, &audience})
      ASSERT_EQ(p->app().find("ButtonExit"), nullptr) << "the scenario plays without the cast's controls";
    // The floor is found and the reticle shows before the cast starts.
    for (int i = 0; i < 600 && !broadcaster.node("Placement Indicator/Visual").active_in_hierarchy(); ++i) sim.step();
    // The loop above also ends after 600 frames without a reticle, so this tells success from
    // running out of time. The later tests look for the reticle's pixels and need it placed.
    ASSERT_TRUE(broadcaster.node("Placement Indicator/Visual").active_in_hierarchy());
    join(broadcaster, "JoinBroadcast");
    join(audience, "JoinAudience");
    until_joined(broadcaster);
    until_joined(audience);
    // Being in the channel does not yet mean that a picture has come, so this waits up to 120 more
    // frames for the first one.
    for (int i = 0; i < 120 && !shown_picture(); ++i) sim.step();
    ASSERT_NE(shown_picture(), nullptr) << "the broadcaster's view reaches the audience";
  }
  // The trainee's way in: the cast button, the channel typed in, the role's button.
  void join(Sim::Phone& p, const std::string& button) {
    // This join hides the one in Phones, which calls the engine directly. Here the engine is
    // reached only through the scene's own buttons, so the wiring of the scene file is tested too.
    sim.tap_widget(p, kUi + "TopBar/cast/CastButton");
    ASSERT_TRUE(p.node(kUi + "CastMenu").active_self());
    // The tap picks the field that the typed text goes to, so it has to come before type_text.
    // Both phones type the same name and so meet in one channel.
    sim.tap_widget(p, kUi + "CastMenu/Backdrop/Card/ChannelName");
    p.type_text("ward 7");
    sim.step();
    sim.tap_widget(p, kUi + "CastMenu/Backdrop/Card/" + button);
  }
  // Null until the image has a texture. The pointer does not own the picture, so fetch it again
  // after stepping and do not keep it.
  const Texture* shown_picture() {
    auto* image = audience.node(kUi + "AudienceScreen/mainImage").get_component<RawImage>();
    return image->texture() ? image->texture().get() : nullptr;
  }
  Camera& render_camera() { return broadcaster.component<Camera>("maincamera/RenderCamera"); }
  // Looked up anew on each call, because the node goes away when the audience clears the drawing;
  // null then.
  Node* anchor() { return broadcaster.app().find("DrawAnchor"); }
};

TEST_F(ShippedCast, TheBroadcastersRenderedViewIsWhatItSeesAndArrivesUpright) {
  sim.step(4);
  ASSERT_EQ(broadcaster.app().main_camera(), &render_camera()) << "the shared camera is the main camera";
  ASSERT_TRUE(render_camera().target);
  sim.step_seconds(0.5);
  const Node* live = broadcaster.app().find("sphere");
  ASSERT_NE(live, nullptr) << "the live marker shows once the broadcaster's screen is set up";
  EXPECT_EQ(live->parent(), &render_camera().node()) << "it goes with the shared view";
  EXPECT_EQ(render_camera().target->width(), static_cast<int>(kWidth));
  EXPECT_EQ(render_camera().target->height(), static_cast<int>(kHeight));

  // The audience's camera in the broadcaster's second picture has cyan bars too.
  broadcaster.node(kUi + "CastView/back_agora/CastSession/myImage").set_active(false);
  sim.step();
  Texture view, screen;
  broadcaster.app().renderer().read_pixels(broadcaster.app(), *render_camera().target, view);
  broadcaster.app().renderer().read_screen(broadcaster.app(), screen);
  const auto seen = cyan_centre(view);
  ASSERT_TRUE(seen) << "the reticle is in the shared view";
  const auto on_broadcaster = cyan_centre(screen);
  ASSERT_TRUE(on_broadcaster) << "the broadcaster's screen shows the shared view";
  EXPECT_NEAR(on_broadcaster->x, seen->x, 0.02f);
  EXPECT_NEAR(on_broadcaster->y, seen->y, 0.02f);

  const Texture& shown = *shown_picture();
  EXPECT_EQ(shown.width, static_cast<int>(kWidth) - 20);
  EXPECT_EQ(shown.height, static_cast<int>(kHeight) - 20);
  const auto arrived = cyan_centre(shown);
  ASSERT_TRUE(arrived);
  EXPECT_NEAR(arrived->x * (kWidth - 20) + 10, seen->x * kWidth, 2.0f);
  EXPECT_NEAR(arrived->y * (kHeight - 20) + 10, seen->y * kHeight, 2.0f) << "upright, not turned";

  // Its own camera's test pattern has cyan bars too.
  audience.node(kUi + "AudienceScreen/myImage").set_active(false);
  sim.step();
  Texture audience_screen;
  audience.app().renderer().read_screen(audience.app(), audience_screen);
  const auto on_audience = cyan_centre(audience_screen);
  ASSERT_TRUE(on_audience) << "mainImage shows it over the audience's screen";
  EXPECT_NEAR(on_audience->x, arrived->x, 0.03f);
  EXPECT_NEAR(on_audience->y, arrived->y, 0.03f);
}

TEST_F(ShippedCast, TheBroadcastersSecondPictureShowsTheAudiencesCamera) {
  const std::string mine = kUi + "CastView/back_agora/CastSession/myImage";
  ASSERT_TRUE(broadcaster.node(mine).active_in_hierarchy());
  // The audience's simulated camera: its magenta bar, which nothing else in the scene has.
  const auto magenta = [](int b, int g, int r) { return b > 200 && g < 60 && r > 200; };
  for (int i = 0; i < 60 && !broadcaster.node(mine).get_component<RawImage>()->texture(); ++i) sim.step();
  const auto& decoded = broadcaster.node(mine).get_component<RawImage>()->texture();
  ASSERT_TRUE(decoded) << "the audience's pictures are decoded";
  ASSERT_TRUE(centre_of(*decoded, magenta, 20)) << "the decoded picture is the audience's camera";
  sim.step();
  Texture screen;
  broadcaster.app().renderer().read_screen(broadcaster.app(), screen);
  const auto shown = centre_of(screen, magenta, 20);
  ASSERT_TRUE(shown) << "the broadcaster's screen shows the audience's camera";
  // Where "myImage" is: the touch position's y runs from the bottom, the picture's rows from the top.
  const Vec2 box = broadcaster.widget_centre(mine);
  EXPECT_NEAR(shown->x * kWidth, box.x, 40.0f);
  EXPECT_NEAR((1.0f - shown->y) * kHeight, box.y, 40.0f);
}

TEST_F(ShippedCast, AStrokeOfTwelvePointsIsDrawnAsFortyTwoDotsThatTheClearRemoves) {
  // The twelve points run from (60, 250) to (192, 338), all inside the 270 by 585 screen.
  const Vec2 from{60.0f, 250.0f}, step{12.0f, 8.0f};
  draw_stroke(audience, from, step, 12);

  Node* dots = anchor();
  ASSERT_NE(dots, nullptr);
  EXPECT_EQ(dots->parent(), &broadcaster.node("AR Session Origin"));
  ASSERT_EQ(dots->child_count(), 41 + 1);
  // The first child is the first dot drawn. Touches and the viewport count y in the same
  // direction, so no flip is needed: 60 / 270 = 0.222 and 250 / 585 = 0.427. The z is the distance
  // from the camera.
  const Vec3 first = render_camera().world_to_viewport(dots->child(0).transform().position());
  EXPECT_NEAR(first.x, from.x / kWidth, 1e-3f) << "the dot lies where the audience's finger went down";
  EXPECT_NEAR(first.y, from.y / kHeight, 1e-3f);
  EXPECT_NEAR(first.z, 5.0f, 1e-3f);
  EXPECT_TRUE(broadcaster.node("Scenario").active_self()) << "the audience's finger pressed nothing beneath";

  sim.tap_widget(audience, kUi + "AudienceScreen/ClearButton");
  // The clear is pressed on one phone and acts on the other, so it gets a few frames to travel
  // before the anchor is looked up.
  sim.step(3);
  EXPECT_EQ(anchor(), nullptr);
}

TEST_F(ShippedCast, WithANotchTheDotsShowOnTheAudiencesScreenWhereItsFingerDrew) {
  // A notch and rounded corners at this phone's scale.
  for (Sim::Phone* p : {&broadcaster, &audience}) p->app().screen().set_safe_area_insets({.top = 33.0f, .bottom = 18.0f});
  sim.step(6);
  const auto screen = [&] {
    Texture t;
    audience.app().renderer().read_screen(audience.app(), t);
    return t;
  };
  const Texture before = screen();
  // High up, where a picture fitted into the safe area would lie far from the finger.
  const Vec2 from{60.0f, 470.0f}, step{12.0f, 4.0f};
  draw_stroke(audience, from, step, 12);
  sim.step(8);
  const Texture after = screen();
  // Where the screen turned red: the stroke's dots in the broadcaster's picture.
  Texture turned = after;
  for (std::size_t i = 0; i + 3 < turned.bgra.size(); i += 4) {
    const auto red = [](const Texture& t, std::size_t k) { return t.bgra[k + 2] > 200 && t.bgra[k + 1] < 80 && t.bgra[k] < 80; };
    turned.bgra[i + 2] = red(after, i) && !red(before, i) ? 255 : 0;
  }
  const auto seen = centre_of(turned, [](int, int, int r) { return r == 255; }, 20);
  ASSERT_TRUE(seen) << "the stroke shows on the audience's screen";
  // The picture on the wire is the view less its crops, shown over the whole screen.
  const Vec2 middle = from + step * 5.5f;
  const float crop = static_cast<float>(BroadcasterVC::frame_crop);
  EXPECT_NEAR(seen->x, (middle.x - crop) / (kWidth - 2 * crop), 0.006f)
      << "the picture lies on the whole screen, as the finger does";
  EXPECT_NEAR(seen->y, (kHeight - middle.y - crop) / (kHeight - 2 * crop), 0.006f);
}

TEST_F(ShippedCast, WatchingShowsTheBroadcastersPictureAndTheCastControlsOnly) {
  for (const auto& child : audience.node("Canvas/Portrait").children())
    EXPECT_EQ(child->active_self(), child->name() == "AudienceScreen") << child->name() << " is not shown while watching";
  EXPECT_TRUE(audience.node(kUi + "AudienceScreen/CastControls/ButtonExit").active_in_hierarchy());
  // The broadcaster goes on working its scenario.
  EXPECT_TRUE(broadcaster.node(kUi + "Height").active_self());

  sim.tap_widget(audience, kUi + "AudienceScreen/CastControls/ButtonExit");
  sim.step(2);
  for (const char* shown : {"CastMenu", "TopBar", "Height", "Hints"})
    EXPECT_TRUE(audience.node(kUi + shown).active_self()) << shown << " is back with the cast menu";
  EXPECT_FALSE(audience.node(kUi + "Instructions").active_self()) << "put away before the cast, it stays away";
}

TEST_F(ShippedCast, TurningThePhoneDuringTheCastKeepsItsScreenUntilItEnds) {
  for (Sim::Phone* p : {&broadcaster, &audience}) p->app().screen().turn_phone(Orientation::landscape_left);
  sim.step(3);
  for (Sim::Phone* p : {&broadcaster, &audience}) {
    EXPECT_EQ(p->app().screen().orientation(), Orientation::portrait) << p->app().name();
    EXPECT_TRUE(p->node("Canvas/Portrait").active_self()) << p->app().name() << ": the copy the cast runs in";
  }
  EXPECT_TRUE(audience.node(kUi + "AudienceScreen").active_self());
  EXPECT_TRUE(broadcaster.node(kUi + "CastView/back_agora/CastSession/CastControls/ButtonExit").active_in_hierarchy());

  sim.tap_widget(audience, kUi + "AudienceScreen/CastControls/ButtonExit");
  sim.step(3);
  EXPECT_EQ(audience.app().screen().orientation(), Orientation::landscape_left) << "the cast over, the screen turns";
  EXPECT_TRUE(audience.node("Canvas/Landscape").active_self());
  EXPECT_TRUE(audience.node("Canvas/Landscape/CastMenu").active_self()) << "the menu comes back in the copy shown";
  EXPECT_EQ(broadcaster.app().screen().orientation(), Orientation::portrait) << "the broadcaster still shares";
}

// The audience leaves first, while the broadcaster is still in the channel to log it. The
// broadcaster then leaves in turn.
TEST_F(ShippedCast, LeavingBringsBackTheCastMenuOnBothSides) {
  EXPECT_TRUE(broadcaster.node(kUi + "CastView/back_agora/CastSession/CastControls/ToggleButton").active_in_hierarchy())
      << "the broadcaster's exit and microphone show while it shares";
  // Read before the exit: leaving drops the engine, and engine() would then make a new one in
  // place of the one that had this uid.
  const std::uint32_t audience_uid = engine(audience).local_uid();
  sim.tap_widget(audience, kUi + "AudienceScreen/CastControls/ButtonExit");
  sim.step(3);
  EXPECT_TRUE(audience.node(kUi + "CastMenu").active_self());
  EXPECT_FALSE(audience.node(kUi + "AudienceScreen").active_self());
  EXPECT_TRUE(broadcaster.logged("onUserOffline: uid = " + std::to_string(audience_uid) + " reason = quit"));

  sim.tap_widget(broadcaster, kUi + "CastView/back_agora/CastSession/CastControls/ButtonExit");
  sim.step(3);
  EXPECT_TRUE(broadcaster.node(kUi + "CastMenu").active_self());
  // Uses get and not engine(), which creates an engine when there is none and so could never show
  // that it is gone.
  EXPECT_FALSE(RtcEngine::get(broadcaster.app()));
  EXPECT_FALSE(broadcaster.node("maincamera/RenderCamera").active_self());

  sim.tap_widget(broadcaster, kUi + "CastMenu/Close");
  sim.step();
  EXPECT_FALSE(broadcaster.node(kUi + "CastMenu").active_self());
  EXPECT_TRUE(broadcaster.node(kUi + "TopBar/cast/CastButton").active_self());
  // Checks the whole hierarchy, since the session is out of sight as soon as one of its parents is
  // inactive, whatever its own flag says.
  EXPECT_FALSE(broadcaster.node(kUi + "CastView/back_agora/CastSession").active_in_hierarchy())
      << "no exit or microphone once the cast is over";
}

}  // namespace
