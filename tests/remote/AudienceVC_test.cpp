// The audience's client and its colour picker: the picker's column of colour buttons, the
// choice that recolours the main button and the watcher, the strokes and clears that go out on
// the client's data stream, and the wiring that goes with the client that made it.

#include "remote/AudienceVC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtc/video_surface.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "remote/AudienceTouchWatcher.h"
#include "remote/ColorButtonController.h"
#include "remote_fixture.h"

using namespace remote_test;

namespace {

// The colours go in unchanged as a JSON array, so "[]" gives a picker with nothing to offer. Both
// images have raycastTarget off: mainImage covers the whole canvas, and if it caught the pointer,
// a stroke over it would count as being over the UI and give no points.
std::string audience_scene(const std::string& colours) {
  return R"({"nodes": [
    {"name": "UiCamera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Canvas", "layer": 5, "components": [{"type": "Canvas"}, {"type": "UiRaycaster"}], "children": [
      {"name": "mainImage", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "RawImage", "fields": {"raycastTarget": false}}]},
      {"name": "myImage", "components": [{"type": "RawImage", "fields": {"raycastTarget": false}}]},
      {"name": "ColorController", "components": [{"type": "ColorButtonController", "fields": {
          "mainButton": "Canvas/ColorController/Main", "buttonGroup": "Canvas/ColorController/Group",
          "buttonColorSample": "Canvas/ColorController/Group/Sample", "ButtonColors": )" + colours + R"(}}],
        "children": [
          {"name": "Main", "layer": 5, "components": [
            {"type": "RectTransform", "fields": {"anchoredPosition": [400, -1000], "sizeDelta": [120, 120]}},
            {"type": "Image"}, {"type": "Button"}]},
          {"name": "Group", "layer": 5, "children": [
            {"name": "Sample", "layer": 5, "position": [0, 10, 0], "components": [
              {"type": "RectTransform", "fields": {"anchoredPosition": [400, -850], "sizeDelta": [100, 80]}},
              {"type": "Image"}, {"type": "Button"}]}]}]},
      {"name": "TouchWatcher", "components": [{"type": "AudienceTouchWatcher", "fields": {"graphicRaycaster": "Canvas"}}]}]}]})";
}

// The scene is opened by the test and not in a SetUp, because the number of colours has to be
// known when the picker is created.
struct Picker : ::testing::Test, Phones {
  Sim::Phone& audience = phone("audience");
  void open(const std::string& colours) {
    audience.open_scene_json(audience_scene(colours));
    sim.step();
  }
  ColorButtonController& picker() { return audience.component<ColorButtonController>("Canvas/ColorController"); }
  Node& group() { return audience.node("Canvas/ColorController/Group"); }
  Color main_colour() { return audience.component<Image>("Canvas/ColorController/Main").color(); }
};

TEST_F(Picker, ThreeColoursGiveButtonsEightyFiveUnitsApartAndColourZeroIsChosen) {
  open("[[1, 0, 0], [0, 1, 0], [0, 0, 1]]");
  // Exactly as many children as colours, so no spare sample is left in the column beside the
  // coloured buttons.
  ASSERT_EQ(group().child_count(), 3);
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  for (int k = 0; k < 3; ++k) {
    const Node& button = group().child(k);
    // Both positions move by 85 for each button, starting from the sample's own place: button 2
    // lies at 10 + 170 = 180 and is anchored at -850 + 170 = -680.
    EXPECT_EQ(button.transform().local_position(), Vec3(0.0f, 10.0f + 85.0f * static_cast<float>(k), 0.0f)) << k;
    EXPECT_EQ(button.get_component<RectTransform>()->anchored_position, Vec2(400.0f, -850.0f + 85.0f * static_cast<float>(k)));
    EXPECT_EQ(button.transform().local_scale(), Vec3(1.0f));
    EXPECT_EQ(button.get_component<Image>()->color(), colours[k]) << k;
  }
  EXPECT_EQ(picker().SelectedColor(), colours[0]);
  EXPECT_EQ(main_colour(), colours[0]);
  EXPECT_FALSE(group().active_self()) << "choosing colour 0 at creation toggled the column once";
}

TEST_F(Picker, PressingTheThirdColourChoosesItRecoloursAndClosesTheColumn) {
  open("[[1, 0, 0], [0, 1, 0], [0, 0, 1]]");
  std::vector<Color> changes;
  // Subscribed after the scene is up, so the choice of colour 0 at creation is not recorded and
  // the list holds just the press.
  picker().OnColorChange.subscribe(picker(), [&](Color c) { changes.push_back(c); });
  // The column was closed by that first choice, so it has to be opened before one of its buttons
  // can be tapped.
  sim.tap_widget(audience, "Canvas/ColorController/Main");
  ASSERT_TRUE(group().active_in_hierarchy());
  sim.tap_widget(audience, "Canvas/ColorController/Group/" + group().child(2).name());
  EXPECT_EQ(picker().SelectedColor(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(main_colour(), (Color{0, 0, 1, 1}));
  EXPECT_FALSE(group().active_self());
  EXPECT_EQ(changes, (std::vector<Color>{{0, 0, 1, 1}}));
}

TEST_F(Picker, WithNoColoursToOfferStrokesAreBlackAndNoButtonStandsForAColour) {
  // An empty list must not be indexed for colour 0; the picker warns and falls back to opaque
  // black. The sample is hidden, since it would otherwise look like a colour to choose.
  open("[]");
  EXPECT_TRUE(audience.logged(LogLevel::warning, "no colours to offer"));
  EXPECT_EQ(picker().SelectedColor(), (Color{0, 0, 0, 1}));
  EXPECT_EQ(main_colour(), (Color{0, 0, 0, 1}));
  EXPECT_FALSE(audience.node("Canvas/ColorController/Group/Sample").active_self());
  EXPECT_FALSE(group().active_self()) << "closed, as after a choice";
  sim.tap_widget(audience, "Canvas/ColorController/Main");
  EXPECT_TRUE(group().active_self()) << "the main button still opens the column";
}

// Adds a second phone that plays the broadcaster and keeps the data messages it receives as text.
// What a test does on the audience's screen is thus checked at the far end of the stream.
struct Audience : Picker {
  Sim::Phone& broadcaster = phone("broadcaster");
  std::vector<std::string> received;
  std::unique_ptr<AudienceVC> client;

  void SetUp() override {
    open("[[1, 0, 0], [0, 1, 0], [0, 0, 1]]");
    // The broadcaster joins and listens before the client starts, so it is already in the channel
    // at the client's join and no message can be missed.
    join(broadcaster);
    engine(broadcaster).add_on_stream_message([this](std::uint32_t, int, const std::vector<std::uint8_t>& d, int n) {
      // The count n, not the size of the buffer, says how many bytes belong to the message.
      received.emplace_back(d.begin(), d.begin() + n);
    });
    client = start();
  }
  // Takes a client through its start in order: engine, join, scene, then a wait until the join is
  // through, as there is no data stream to send on before that. The caller owns the result, so a
  // test can run a second client on the same phone and choose when each is destroyed.
  std::unique_ptr<AudienceVC> start() {
    auto c = std::make_unique<AudienceVC>(audience.app());
    c->LoadEngine(kAppId);
    c->Join("ward 7");
    c->OnSceneLoaded();
    until_joined(audience);
    sim.step(2);
    return c;
  }
  AudienceTouchWatcher& watcher() { return audience.component<AudienceTouchWatcher>("Canvas/TouchWatcher"); }
  void stroke() {
    // Two moves after the press give three points. The drag ends 100 by 200 pixels from its start,
    // so a repeated stroke begins well away from the last point and loses none. The two extra
    // steps give the message time to cross to the other phone.
    sim.drag(audience, {100.0f, 300.0f}, {200.0f, 500.0f}, 2);
    sim.step(2);
  }
};

TEST_F(Audience, ItsScreenShowsTheBroadcasterOnMainImageAndItsOwnCameraOnMyImage) {
  EXPECT_EQ(client->RemoteStreamTargetImage(), "mainImage");
  auto* main = audience.node("Canvas/mainImage").get_component<VideoSurface>();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->user(), engine(broadcaster).local_uid()) << "the broadcaster was there: it arrived at the join";
  auto* mine = audience.node("Canvas/myImage").get_component<VideoSurface>();
  ASSERT_NE(mine, nullptr);
  // User 0 stands for the phone's own camera; the broadcaster is shown by its real uid.
  EXPECT_EQ(mine->user(), 0u);
  EXPECT_TRUE(mine->enabled());
  EXPECT_GT(client->dataStreamId, 0);
  EXPECT_EQ(client->colorButtonController.try_get(), &picker());
  EXPECT_EQ(client->touchWatcher.try_get(), &watcher());
}

TEST_F(Audience, StrokesAndClearsGoOutOnItsDataStreamInTheChosenColour) {
  EXPECT_EQ(watcher().DrawColor, (Color{1, 0, 0, 1})) << "the picker's colour";
  // Called on the picker directly; the colour reaches the watcher's DrawColor through the client's
  // wiring, and from there the batch that is sent.
  picker().OnColorSelect(1);
  EXPECT_EQ(watcher().DrawColor, (Color{0, 1, 0, 1}));
  stroke();
  ASSERT_EQ(received.size(), 1u);
  const DrawmarkModel dm = DrawmarkModel::from_json(received[0]);
  EXPECT_EQ(dm.color, (Color{0, 1, 0, 1}));
  ASSERT_EQ(dm.points.size(), 3u);
  EXPECT_EQ(dm.points[0], Vec2(100.0f / 1080.0f, 300.0f / 2340.0f));
  watcher().ClearDrawings();
  sim.step(2);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1], "{\"clear\": true}");
}

TEST_F(Audience, WithoutADataStreamNothingIsSent) {
  // Zero stands for having no stream. The watcher still announces its strokes and clears, but the
  // client must drop them quietly instead of trying to send and logging a failure.
  client->dataStreamId = 0;
  stroke();
  watcher().ClearDrawings();
  sim.step(2);
  EXPECT_TRUE(received.empty());
  EXPECT_FALSE(audience.logged(LogLevel::error, "failed"));
}

TEST_F(Audience, AClientThatLeftSendsNothingAndTheNextOneSendsOnce) {
  // The client object stays alive after leaving, so it is Leave itself that has to undo the
  // wiring.
  client->Leave();
  stroke();
  EXPECT_TRUE(received.empty());
  auto next = start();
  stroke();
  // The first client still exists here. If its subscription had survived, the stroke would be sent
  // twice.
  EXPECT_EQ(received.size(), 1u) << "the first client's wiring went with it";
  picker().OnColorSelect(2);
  EXPECT_EQ(watcher().DrawColor, (Color{0, 0, 1, 1}));

  // The second client goes in full order, leave, unload, destroy, and then the first. The watcher
  // and picker outlive both, so a subscription left behind would run into a destroyed client at
  // the next stroke; the count staying at 1 shows that none did.
  next->Leave();
  next->UnloadEngine();
  next.reset();
  client.reset();
  stroke();
  watcher().ClearDrawings();
  sim.step(2);
  EXPECT_EQ(received.size(), 1u);
  EXPECT_FALSE(audience.logged(LogLevel::error, "failed")) << "nothing sends through the destroyed engine";
}

}  // namespace
