// A cast with one broadcaster and several audience phones in one process, on the cast scene: every
// audience watches the broadcaster whoever arrived last, the broadcaster's second picture shows the
// newest audience, and only the broadcaster turns strokes into dots.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cast_scene.h"
#include "platform/render/offscreen.h"
#include "platform/rtc/video_surface.h"
#include "platform/ui/graphic.h"

using namespace remote_test;

namespace {

struct SeveralPhones : ::testing::Test, Phones {
  struct Member {
    Sim::Phone& phone;
    CastPhone cast;
  };
  std::vector<std::unique_ptr<Member>> members;

  Member& add(const std::string& name) {
    Sim::Phone& p = phone(name);
    p.app().screen().set_portrait_size(270, 585);
    p.app().set_renderer(make_offscreen_renderer());
    p.open_scene_json(cast_scene(kAppId));
    sim.step();
    members.push_back(std::make_unique<Member>(Member{p, CastPhone{p, sim}}));
    return *members.back();
  }
  // The user's way in: the cast button, the channel typed in, the role's join button.
  void join(Member& m, const std::string& button, const std::string& channel = "ward 7") {
    m.cast.open_cast_menu();
    m.cast.press("CastMenu/ChannelName");
    m.phone.type_text(channel);
    sim.step();
    m.cast.press("CastMenu/" + button);
    until_joined(m.phone);
    sim.step(3);
  }
  static std::uint32_t uid(Member& m) { return engine(m.phone).local_uid(); }
  static VideoSurface* surface(Member& m, const std::string& path) {
    return m.cast.ui(path).get_component<VideoSurface>();
  }
  // The user whose video a picture shows; 0 when it shows none.
  static std::uint32_t shows(Member& m, const std::string& path) {
    const VideoSurface* s = surface(m, path);
    return s && s->enabled() ? s->user() : 0;
  }
  static bool has_dots(Member& m) { return m.phone.app().find("DrawAnchor") != nullptr; }
};

TEST_F(SeveralPhones, EveryAudienceWatchesTheBroadcasterAndTheBroadcasterShowsTheNewestAudience) {
  for (const bool broadcaster_first : {true, false}) {
    SCOPED_TRACE(broadcaster_first ? "the broadcaster joins first" : "the broadcaster joins between the audiences");
    // Each round in a channel of its own: the phones of the first stay in theirs.
    const std::string channel = broadcaster_first ? "ward 7" : "ward 8";
    Member& caster = add("broadcaster" + std::to_string(broadcaster_first));
    std::vector<Member*> audiences;
    for (int k = 1; k <= 3; ++k) audiences.push_back(&add("audience" + std::to_string(k) + (broadcaster_first ? "a" : "b")));
    if (broadcaster_first) join(caster, "JoinBroadcast", channel);
    join(*audiences[0], "JoinAudience", channel);
    if (!broadcaster_first) join(caster, "JoinBroadcast", channel);
    join(*audiences[1], "JoinAudience", channel);
    join(*audiences[2], "JoinAudience", channel);
    sim.step(6);

    for (Member* a : audiences) {
      EXPECT_EQ(shows(*a, "AudienceScreen/mainImage"), uid(caster)) << a->phone.app().name();
      const auto* image = a->cast.ui("AudienceScreen/mainImage").get_component<RawImage>();
      ASSERT_TRUE(image->texture()) << a->phone.app().name() << " sees the broadcaster's view";
      EXPECT_EQ(image->texture()->width, 100) << "the broadcaster's 120 x 240 view less its crops";
    }
    EXPECT_EQ(shows(caster, "WallScreen/myImage"), uid(*audiences[2])) << "the newest audience's camera";

    // The newest audience goes: the broadcaster shows the one before it; the others keep watching.
    const std::uint32_t second = uid(*audiences[1]);
    audiences[2]->cast.press("CastControls/ButtonExit");
    sim.step(3);
    EXPECT_EQ(shows(caster, "WallScreen/myImage"), second);
    for (Member* a : {audiences[0], audiences[1]}) EXPECT_EQ(shows(*a, "AudienceScreen/mainImage"), uid(caster));
  }
}

TEST_F(SeveralPhones, OnlyTheBroadcasterTurnsAnAudiencesStrokeIntoDots) {
  Member& caster = add("broadcaster");
  Member& drawer = add("audience1");
  Member& other = add("audience2");
  join(caster, "JoinBroadcast");
  join(drawer, "JoinAudience");
  join(other, "JoinAudience");

  draw_stroke(drawer.phone, {60.0f, 250.0f}, {12.0f, 8.0f}, 12);
  sim.step(3);
  ASSERT_TRUE(has_dots(caster));
  EXPECT_EQ(caster.phone.app().find("DrawAnchor")->child_count(), 42);
  EXPECT_FALSE(has_dots(other)) << "the other audience got the stroke and left it to the broadcaster";
  EXPECT_FALSE(has_dots(drawer));

  other.cast.press("AudienceScreen/ClearButton");
  sim.step(3);
  EXPECT_FALSE(has_dots(caster)) << "any audience's clear reaches the broadcaster";
}

}  // namespace
