// The drawer: stroke messages densified by two midpoint passes into dots 5 units in front of the
// render camera under "DrawAnchor", named on across clears, coloured per message; messages that
// are no strokes are logged and dropped whole; and the engine it listens to is always the App's.

#include "remote/RemoteDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "remote/DrawmarkModel.h"
#include "remote_fixture.h"

using namespace remote_test;

namespace {

// The text comes from DrawmarkModel's own to_json, so a test spells out JSON by hand only where it
// wants it malformed. The default colour has no fractional part, which the NaN case relies on when
// it searches the text for "0.2".
std::string stroke(const std::vector<Vec2>& points, Color colour = {0.0f, 0.0f, 1.0f, 1.0f}) {
  DrawmarkModel dm;
  dm.color = colour;
  dm.points = points;
  return dm.to_json();
}

// Neighbours lie 0.1 apart at half height, so row(11) spans the picture from 0 to 1 and none of
// its points has to be moved to the edge.
std::vector<Vec2> row(int n) {
  std::vector<Vec2> out;
  for (int i = 0; i < n; ++i) out.emplace_back(0.1f * static_cast<float>(i), 0.5f);
  return out;
}

// The audience phone only sends; the drawer, its camera and its dots live on the broadcaster. The
// camera is moved and turned, and the origin node stands at (4, 0, 0), so that a mix-up of world,
// local and viewport coordinates shows up as a wrong number.
struct Drawing : ::testing::Test, Phones {
  Sim::Phone& broadcaster = phone("broadcaster");
  Sim::Phone& audience = phone("audience");
  int stream = 0;

  void SetUp() override {
    broadcaster.open_scene_json(R"({"templates": {"Dot": {"components": [{"type": "MeshRenderer", "fields": {"primitive": "dot"}}]}},
      "nodes": [
      {"name": "RenderCamera", "position": [1, 2, 3], "rotation": [0, 30, 0],
       "components": [{"type": "Camera", "fields": {"targetSize": [320, 180]}}]},
      {"name": "AR Session Origin", "position": [4, 0, 0], "children": [{"name": "Reference", "position": [1, 1, 1]}]},
      {"name": "Drawer", "components": [{"type": "RemoteDrawer", "fields": {
        "referenceObject": "AR Session Origin/Reference", "dotPrefab": {"template": "Dot"}}}]}]})");
    // Both phones have to be in the channel before the audience's engine makes the stream whose id
    // send() uses.
    join(broadcaster);
    join(audience);
    stream = engine(audience).create_data_stream(true, true);
    sim.step();
  }
  RemoteDrawer& drawer() { return broadcaster.component<RemoteDrawer>("Drawer"); }
  Camera& camera() { return broadcaster.component<Camera>("RenderCamera"); }
  // The message takes the whole way through both engines, so the dots may be counted only after
  // the steps. A failed ASSERT leaves this helper alone, not the test that called it.
  void send(const std::string& text) {
    ASSERT_EQ(engine(audience).send_stream_message(stream, text), 0);
    sim.step(2);
  }
  Node* anchor() { return broadcaster.app().find("DrawAnchor"); }
  // No anchor counts as no dots, which lets tests compare counts before the first stroke and after
  // a clear.
  int dots() {
    Node* a = anchor();
    return a ? a->child_count() : 0;
  }
  // A message handed to the drawer as the engine would, with a byte count of the sender's.
  void deliver(const std::vector<std::uint8_t>& bytes, int length) {
    // Calling the handler directly skips the sending engine, so a test can choose a byte count
    // that disagrees with the buffer.
    drawer().HandleStreamMessage(9, 1, bytes, length);
    sim.step();
  }
};

TEST_F(Drawing, TwoMidpointPassesGiveFourTimesTheGapsPlusOneDots) {
  struct Case {
    int points, dots;
  };
  // One pass turns n points into 2n - 1, two passes into 4n - 3: 2 points become 3, then 5, and 11
  // become 21, then 41. A single point has no gap and stays one dot. Dots of earlier messages
  // remain under the anchor, hence the difference from the count before.
  for (const Case c : {Case{1, 1}, Case{2, 5}, Case{11, 41}}) {
    const int before = dots();
    send(stroke(row(c.points)));
    EXPECT_EQ(dots() - before, c.dots) << c.points << " points";
  }
  EXPECT_TRUE(RemoteDrawer::with_midpoints({}).empty());
}

TEST_F(Drawing, DotsLieAQuarterOfEachGapApartFiveUnitsInFrontOfTheRenderCamera) {
  send(stroke({{0.0f, 0.0f}, {1.0f, 0.0f}}));
  ASSERT_EQ(dots(), 5);
  // The first pass adds 0.5, the second 0.25 and 0.75, and the dots are created in order along the
  // stroke.
  const float xs[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (int k = 0; k < 5; ++k) {
    const Node& dot = anchor()->child(k);
    // Projecting the dot back through the camera undoes the drawer's placement: x and y must
    // return as the fractions sent, and z is the depth in front of the camera.
    const Vec3 seen = camera().world_to_viewport(dot.transform().position());
    EXPECT_NEAR(seen.x, xs[k], 1e-4f) << dot.name();
    EXPECT_NEAR(seen.y, 0.0f, 1e-4f) << dot.name();
    EXPECT_NEAR(seen.z, 5.0f, 1e-4f) << dot.name();
    EXPECT_EQ(dot.transform().local_scale(), Vec3(0.15f));
    EXPECT_EQ(dot.layer(), 2) << "raycasts pass through the dots";
  }
}

TEST_F(Drawing, TheAnchorStandsAtTheOriginBesideTheReferenceAndDotNamesGoOnAcrossAClear) {
  send(stroke({{0.5f, 0.5f}, {0.6f, 0.5f}}));
  Node* first = anchor();
  ASSERT_NE(first, nullptr);
  // The anchor becomes a sibling of the reference node, not its child. Its world position is still
  // zero although its parent stands at (4, 0, 0), so the parent's offset must be cancelled in its
  // local position.
  EXPECT_EQ(first->parent(), &broadcaster.node("AR Session Origin"));
  EXPECT_EQ(first->transform().position(), Vec3(0.0f));
  EXPECT_EQ(first->transform().local_scale(), Vec3(1.0f));
  for (int k = 0; k < 5; ++k) EXPECT_EQ(first->child(k).name(), "dot " + std::to_string(k));

  send(std::string(DrawmarkModel::clear_message));
  EXPECT_EQ(anchor(), nullptr);
  // The drawer's own handle must be empty too, because the next stroke has to build a new anchor
  // instead of using the destroyed one.
  EXPECT_FALSE(drawer().anchorGO);

  send(stroke({{0.2f, 0.2f}}));
  ASSERT_NE(anchor(), nullptr);
  EXPECT_EQ(anchor()->parent(), &broadcaster.node("AR Session Origin"));
  // The first stroke used the names 0 to 4 and the clear did not reset the counter, so this single
  // dot is number 5 and dotCount ends at 6.
  EXPECT_EQ(anchor()->child(0).name(), "dot 5");
  EXPECT_EQ(drawer().dotCount, 6);
  EXPECT_TRUE(broadcaster.logged("dot 5 pos:(0.20, 0.20) => : ("));
}

TEST_F(Drawing, EachStrokeMessageColoursItsOwnDots) {
  send(stroke({{0.1f, 0.1f}}, {1.0f, 0.0f, 0.0f, 1.0f}));
  send(stroke({{0.2f, 0.1f}}, {0.0f, 1.0f, 0.0f, 0.5f}));
  ASSERT_EQ(dots(), 2);
  EXPECT_EQ(anchor()->child(0).get_component<MeshRenderer>()->color, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(anchor()->child(1).get_component<MeshRenderer>()->color, (Color{0.0f, 1.0f, 0.0f, 0.5f}));
  // DrawColor holds the colour of the latest message only; dots already drawn keep theirs.
  EXPECT_EQ(drawer().DrawColor, (Color{0.0f, 1.0f, 0.0f, 0.5f}));
  send(stroke({}, {0.3f, 0.3f, 0.3f, 1.0f}));
  EXPECT_EQ(dots(), 2);
  EXPECT_EQ(drawer().DrawColor, (Color{0.3f, 0.3f, 0.3f, 1.0f})) << "an empty stroke still sets the colour";
}

TEST_F(Drawing, AMessageThatIsBothIsDrawnThenClearedAndOneThatIsNeitherChangesNothing) {
  send(stroke({{0.1f, 0.1f}}));
  // Member names are matched by case, so "COLOR" does not make this a stroke. A message of neither
  // kind is ignored without an error, unlike a broken stroke.
  send("{\"COLOR\": 1, \"hello\": true}");
  EXPECT_EQ(dots(), 1);
  EXPECT_FALSE(broadcaster.logged(LogLevel::error, "RemoteDrawer"));
  std::string both = stroke({{0.3f, 0.3f}});
  // Inserting before the last character puts the extra member inside the closing brace, so the
  // text stays one valid object that is a stroke and a clear at once. The count of 2 below proves
  // its dot was made before the anchor went.
  both.insert(both.size() - 1, ",\"clear\":true");
  send(both);
  EXPECT_EQ(anchor(), nullptr);
  EXPECT_EQ(drawer().dotCount, 2) << "drawn, then cleared";
  EXPECT_FALSE(broadcaster.logged("Main Camera pos = ")) << "the scene has no main camera to log";
}

TEST_F(Drawing, MessagesThatAreNoStrokesAreLoggedAndDroppedWhole) {
  // This grey dot is the baseline: after each refused message there must still be one dot and the
  // same colour, so a message may not set its colour before its points are known to be good.
  send(stroke({{0.1f, 0.1f}}, {0.5f, 0.5f, 0.5f, 1.0f}));
  const auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  const std::string good = stroke({{0.2f, 0.2f}, {0.3f, 0.3f}});
  std::string nan = good;
  // The first "0.2" in the text is the x of the first point. JSON has no NaN literal, so the
  // parser itself refuses it.
  nan.replace(nan.find("0.2"), 3, "NaN");
  std::vector<std::uint8_t> not_utf8 = bytes(good);
  // The byte 0xff never occurs in valid UTF-8, wherever it stands.
  not_utf8[not_utf8.size() - 3] = 0xff;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> data;
    const char* says;
  };
  // 1e300 fits a double but not a float, whose limit is about 3.4e38, so it parses and is refused
  // on conversion. A NUL is refused even as a mere terminator. The huge text has 9 + 5000 + 1 =
  // 5010 bytes and is turned away for its size.
  const Case cases[] = {
      {"not JSON", bytes("{\"color\": ["), "stroke message not drawn"},
      {"no points", bytes(R"({"color":{"r":1,"g":1,"b":1,"a":1}})"), "no member \"points\""},
      {"a NaN", bytes(nan), "stroke message not drawn"},
      {"far beyond a float", bytes(R"({"color":{"r":1,"g":1,"b":1,"a":1},"points":[{"x":1e300,"y":0}]})"),
       "no finite 32-bit float"},
      {"not UTF-8", not_utf8, "not UTF-8"},
      {"a NUL with bytes after it", bytes(good + std::string(1, '\0') + "junk"), "NUL byte"},
      {"a NUL at its end", bytes(good + std::string(1, '\0')), "NUL byte"},
      {"other bytes after it", bytes(good + "junk"), "stroke message not drawn"},
      {"a NUL before it", bytes(std::string(1, '\0') + good), "NUL byte"},
      {"huge", bytes("{\"color\":" + std::string(5000, ' ') + "}"), "5010 bytes is dropped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases expect the same words, so lines of the case before must not count for this
    // one.
    broadcaster.log().clear();
    deliver(c.data, static_cast<int>(c.data.size()));
    EXPECT_TRUE(broadcaster.logged(LogLevel::error, c.says)) << testing::PrintToString(broadcaster.lines());
    EXPECT_EQ(dots(), 1);
    EXPECT_EQ(drawer().DrawColor, (Color{0.5f, 0.5f, 0.5f, 1.0f}));
  }
}

TEST_F(Drawing, PointsOutsideThePictureAreDrawnAtItsEdge) {
  // The coordinates come near the limit of a float: on raw values the second pass would add 1.5e38
  // and 3e38, which is more than a float holds.
  send(stroke({{-3e38f, 0.5f}, {0.5f, 0.5f}, {1e6f, 2.0f}, {3e38f, 3e38f}}));
  ASSERT_EQ(dots(), 13);
  const Vec2 edge[] = {{0.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {1.0f, 1.0f}};
  for (int k = 0; k < 4; ++k) {
    // Four points give 4 * 4 - 3 = 13 dots, with the original points at 0, 4, 8 and 12 and
    // midpoints between them.
    const Node& dot = anchor()->child(4 * k);
    const Vec3 seen = camera().world_to_viewport(dot.transform().position());
    EXPECT_NEAR(seen.x, edge[k].x, 1e-4f) << dot.name();
    EXPECT_NEAR(seen.y, edge[k].y, 1e-4f) << dot.name();
    EXPECT_LT(glm::length(dot.transform().position() - camera().transform().position()), 10.0f)
        << dot.name() << " stays near the camera";
  }
  EXPECT_TRUE(broadcaster.logged(LogLevel::warning, "lies outside the picture: it is drawn at its edge, at (1.00, 1.00)"));
}

TEST_F(Drawing, TheAnchorHoldsABoundedNumberOfDotsTheOldestStrokeGoingFirst) {
  const int per_stroke = 41;
  // Strokes are dropped whole, so only full groups of 41 fit; what the division leaves over stays
  // unused.
  const int fit = static_cast<int>(RemoteDrawer::max_dots) / per_stroke;
  const auto bound_lines = [&] {
    int n = 0;
    for (const std::string& line : broadcaster.lines()) n += line.find("holds at most") != std::string::npos;
    return n;
  };
  // Feeding the handler directly fills the anchor without stepping the simulation for each stroke.
  const auto deliver_stroke = [&](Color colour) {
    const std::string text = stroke(row(11), colour);
    drawer().HandleStreamMessage(9, 1, std::vector<std::uint8_t>(text.begin(), text.end()), static_cast<int>(text.size()));
  };
  const Color red{1.0f, 0.0f, 0.0f, 1.0f}, green{0.0f, 1.0f, 0.0f, 1.0f}, blue{0.0f, 0.0f, 1.0f, 1.0f};
  // Red is the oldest stroke and green the next, so once one stroke is evicted the first child
  // must be green and carry the name "dot 41".
  deliver_stroke(red);
  deliver_stroke(green);
  for (int k = 2; k < fit; ++k) deliver_stroke(blue);
  sim.step();
  ASSERT_EQ(dots(), fit * per_stroke);
  EXPECT_EQ(bound_lines(), 0);

  deliver_stroke(blue);
  sim.step();
  EXPECT_EQ(dots(), fit * per_stroke) << "one stroke went for the new one";
  EXPECT_EQ(drawer().held_dots(), static_cast<std::size_t>(fit * per_stroke));
  EXPECT_EQ(anchor()->child(0).name(), "dot " + std::to_string(per_stroke)) << "the oldest went first";
  EXPECT_EQ(anchor()->child(0).get_component<MeshRenderer>()->color, green);
  EXPECT_EQ(bound_lines(), 1);

  for (int k = 0; k < 3; ++k) deliver_stroke(blue);
  sim.step();
  EXPECT_LE(drawer().held_dots(), RemoteDrawer::max_dots);
  EXPECT_EQ(dots(), fit * per_stroke);
  EXPECT_EQ(bound_lines(), 1) << "logged once";

  // A clear must bring the held count back to zero along with the dots, or later strokes would be
  // measured against dots that are gone.
  send(std::string(DrawmarkModel::clear_message));
  EXPECT_EQ(drawer().held_dots(), 0u);
  send(stroke(row(2)));
  EXPECT_EQ(dots(), 5);
}

TEST_F(Drawing, TheByteCountIsTheSendersAndNoMoreThanTheBufferIsRead) {
  const std::string good = stroke({{0.2f, 0.2f}});
  std::vector<std::uint8_t> data(good.begin(), good.end());
  // A negative count must be caught before it is turned into an unsigned size, where it would
  // become enormous.
  deliver(data, -5);
  EXPECT_EQ(dots(), 0);
  EXPECT_TRUE(broadcaster.logged(LogLevel::warning, "gives -5 bytes for a buffer of"));
  deliver(data, static_cast<int>(data.size()) + 1000);
  EXPECT_EQ(dots(), 1) << "the whole buffer, and not a byte beyond it";
  // With the full count this buffer would be refused for the bytes after the JSON; the shorter
  // count ends exactly at the closing brace, so it is drawn.
  data.insert(data.end(), {'J', 'U', 'N', 'K'});
  deliver(data, static_cast<int>(good.size()));
  EXPECT_EQ(dots(), 2) << "the bytes past the count are not read";
}

TEST_F(Drawing, ItListensToTheEngineOfTheDayAndNoLongerOnceGone) {
  // Destroying the engine takes the drawer's subscription with it, so the drawer has to subscribe
  // to the engine made by the next join. Exactly one handler matters: two would draw each stroke
  // twice.
  RtcEngine::destroy(broadcaster.app());
  sim.step();
  join(broadcaster);
  sim.step();
  send(stroke({{0.5f, 0.5f}}));
  EXPECT_EQ(dots(), 1) << "a new engine after a leave is listened to as well";
  EXPECT_EQ(engine(broadcaster).stream_message_handlers(), 1);

  drawer().set_enabled(false);
  send(stroke({{0.6f, 0.5f}}));
  EXPECT_EQ(dots(), 1) << "a disabled drawer draws nothing";
  // The stroke sent while the drawer was disabled is not kept for later, as the count at the end
  // is still 1.
  drawer().set_enabled(true);

  // The anchor does not hang under the drawer's node, so the dot already drawn outlives the
  // drawer, while the handler must be gone from the engine.
  broadcaster.app().destroy(broadcaster.node("Drawer"));
  sim.step();
  EXPECT_EQ(engine(broadcaster).stream_message_handlers(), 0);
  send(stroke({{0.7f, 0.5f}}));
  EXPECT_EQ(dots(), 1);
}

}  // namespace
