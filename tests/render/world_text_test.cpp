// World texts, drawn offscreen: where the glyphs land on read-back pixels (upright, centred, one
// line per font size, rasterised at the size they show at), the meshes in front hiding them, and
// which texts the render list takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/offscreen.h"
#include "platform/render/render_list.h"
#include "platform/render/world_text.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// The lit (white) pixels of a picture, by row from the bottom.
struct Ink {
  int width = 0, height = 0;
  std::vector<bool> lit;
  bool at(int x, int y) const { return lit[static_cast<std::size_t>(y) * width + x]; }
  int count() const { return static_cast<int>(std::count(lit.begin(), lit.end(), true)); }
  // Rows from `y0` to `y1` (exclusive) that hold ink, and the mean x of their ink.
  std::vector<int> rows(int y0 = 0, int y1 = -1) const {
    // A negative `y1` stands for the picture's height, because a default argument cannot name a
    // member of the object.
    std::vector<int> out;
    for (int y = y0; y < (y1 < 0 ? height : y1); ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y)) {
          // One lit pixel is enough, and the break keeps a row from being listed twice. The list
          // is therefore strictly ascending, and a step of more than 1 between neighbours means
          // blank rows between them.
          out.push_back(y);
          break;
        }
    return out;
  }
  // A row without ink gives -1, left of any real column, so a comparison of two means makes sense
  // only for rows that hold ink, such as those `rows()` returns.
  float mean_x(int y) const {
    float sum = 0;
    int n = 0;
    for (int x = 0; x < width; ++x)
      if (at(x, y)) sum += static_cast<float>(x), ++n;
    return n ? sum / static_cast<float>(n) : -1.0f;
  }
  // Both ends are inclusive here, unlike in `rows()`. Without ink the result is {width, -1}, with
  // the left end greater than the right.
  std::pair<int, int> columns(int y0, int y1) const {
    int lo = width, hi = -1;
    for (int y = y0; y <= y1; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y)) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
  }
};

struct WorldTextTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  Camera* camera = nullptr;
  // The camera's node keeps its initial pose, so a label at z = -2 is two units straight ahead of
  // it.
  void SetUp() override {
    app.screen().set_portrait_size(270, 585);
    app.set_renderer(make_offscreen_renderer());
    camera = &app.create_node("Eye").add_component<Camera>();
  }
  WorldText& label(const char* text, Vec3 position, float size) {
    Node& n = app.create_node("Label");
    n.transform().set_local_position(position);
    auto& t = n.add_component<WorldText>();
    t.set_text(text);
    t.font_size = size;
    return t;
  }
  Ink ink() {
    // The frame is run first, so whatever a test changed since the last picture is in this one.
    sim.step();
    Texture p;
    app.renderer().read_screen(app, p);
    Ink out{p.width, p.height, std::vector<bool>(static_cast<std::size_t>(p.width) * p.height)};
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        // The texture's rows run from the top and `Ink` counts from the bottom, so the row is
        // flipped: in a picture 585 high, y = 0 reads texture row 584. Each pixel takes four
        // bytes.
        const std::size_t i = (static_cast<std::size_t>(p.height - 1 - y) * p.width + x) * 4;
        // All three colour channels must be bright, so a pure red wall or a pure blue post does
        // not count as ink.
        const bool white = p.bgra[i] > 160 && p.bgra[i + 1] > 160 && p.bgra[i + 2] > 160;
        out.lit[static_cast<std::size_t>(y) * p.width + x] = white;
      }
    return out;
  }
  // Screen pixels of one world unit at the distance of `z`, straight ahead.
  float pixels_per_unit(float z) const {
    // The view is 2 * distance * tan(fov / 2) units high at that distance and fills the 585 rows
    // set in `SetUp`. With a field of view of 60 degrees and z = -2 that would be 585 / 2.309,
    // about 253 pixels. `z` has to be negative.
    return 585.0f / (2.0f * -z * std::tan(glm::radians(camera->field_of_view) / 2.0f));
  }
};

}  // namespace

TEST_F(WorldTextTest, ATextReadsUprightAndCentredWithLinesAsHighAsItsFontSize) {
  // "H" over "L": the H's ink is symmetric about its advance, the L's foot points right.
  label("H\nL", {0.2f, 0.1f, -2.0f}, 0.3f);
  const Vec3 centre = camera->world_to_screen({0.2f, 0.1f, -2.0f});
  const Ink in = ink();
  const std::vector<int> rows = in.rows();
  ASSERT_FALSE(rows.empty());
  // Two runs of rows: the L below, the H above.
  const auto gap = std::adjacent_find(rows.begin(), rows.end(), [](int a, int b) { return b - a > 1; });
  ASSERT_NE(gap, rows.end()) << "two lines";
  const int l_bottom = rows.front(), l_top = *gap, h_bottom = *(gap + 1), h_top = rows.back();
  // Both letters are capitals of one height, so the distance from top to top equals the distance
  // between their baselines.
  EXPECT_NEAR(h_top - l_top, 0.3f * pixels_per_unit(-2.0f), 2.0f) << "one line apart: the font size";
  EXPECT_LT(l_top, centre.y);
  EXPECT_GT(h_bottom, centre.y) << "the block is centred on the node";
  const auto [h_left, h_right] = in.columns(h_bottom, h_top);
  EXPECT_NEAR((h_left + h_right) / 2.0f, centre.x, 2.0f) << "a line is centred on the node";
  // The L's lowest row runs along its foot and its highest crosses only the stem, so the mean x of
  // the lowest lies further right.
  EXPECT_GT(in.mean_x(l_bottom), in.mean_x(l_top) + 10.0f) << "the L's foot points right: neither mirrored nor turned";
}

TEST_F(WorldTextTest, FromBehindItShowsMirroredAndTurningTheNodeTurnsIt) {
  WorldText& l = label("L", {0.0f, 0.0f, -2.0f}, 0.4f);
  // Half a turn about y shows the camera the text's back; the glyphs must be drawn from that side
  // too, or there would be no rows to compare.
  l.transform().set_local_euler({0.0f, 180.0f, 0.0f});
  Ink in = ink();
  std::vector<int> rows = in.rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(in.mean_x(rows.front()), in.mean_x(rows.back()) - 10.0f) << "the foot points left";

  l.transform().set_local_euler({0.0f, 0.0f, 90.0f});
  in = ink();
  rows = in.rows();
  ASSERT_FALSE(rows.empty());
  const auto [left, right] = in.columns(rows.front(), rows.back());
  // An upright L is higher than it is wide, so after a quarter turn its ink has to span more
  // columns than rows.
  EXPECT_GT(right - left, rows.back() - rows.front()) << "turned a quarter about z, the L lies on its side";
}

TEST_F(WorldTextTest, MeshesInFrontHideItAndItShowsOverThoseBehind) {
  label("HHH", {0.0f, 0.0f, -2.0f}, 0.3f);
  Node& back = app.create_node("Back");
  back.transform().set_local_position({0.0f, 0.0f, -3.0f});
  back.transform().set_local_scale({4.0f, 4.0f, 0.1f});
  auto& wall = back.add_component<MeshRenderer>();
  wall.color = {1.0f, 0.0f, 0.0f, 1.0f};
  wall.lit = false;
  // The count without the post is the measure for the one with it, which spares the test a fixed
  // number of glyph pixels.
  const int shown = ink().count();
  EXPECT_GT(shown, 300) << "white glyphs over the red wall behind";

  Node& front = app.create_node("Front");
  front.transform().set_local_position({-0.2f, 0.0f, -1.5f});
  front.transform().set_local_scale({0.2f, 2.0f, 0.1f});
  front.add_component<MeshRenderer>().lit = false;
  front.get_component<MeshRenderer>()->color = {0.0f, 0.0f, 1.0f, 1.0f};
  const int partly = ink().count();
  EXPECT_LT(partly, shown * 0.8) << "a post in front hides part of the text";
  // The lower bound tells a text hidden in part from one that has vanished altogether.
  EXPECT_GT(partly, shown * 0.3);
}

TEST_F(WorldTextTest, ItsGlyphsAreRasterisedAtTheHeightItsLinesShowAt) {
  label("Near", {0.0f, 0.3f, -1.0f}, 0.2f);
  label("Far", {0.0f, -0.3f, -4.0f}, 0.2f);
  EXPECT_GT(ink().count(), 100);
  // `glyph_sizes()` is asked of the concrete renderer; the assertion ends the test before a failed
  // cast could be dereferenced.
  auto* renderer = dynamic_cast<GlRenderer*>(&app.renderer());
  ASSERT_NE(renderer, nullptr);
  const std::vector<float> sizes = renderer->glyph_sizes();
  for (float z : {-1.0f, -4.0f}) {
    // The same font size shows four times as high at z = -1 as at z = -4, so a single glyph size
    // cannot satisfy both passes. The one pixel allowed covers the rounding of sizes to whole
    // pixels.
    const float line = 0.2f * pixels_per_unit(z);
    EXPECT_TRUE(std::any_of(sizes.begin(), sizes.end(), [&](float s) { return std::abs(s - line) <= 1.0f; }))
        << "a line " << line << " pixels high; sizes held: " << ::testing::PrintToString(sizes);
  }
}

TEST_F(WorldTextTest, TheRenderListTakesActiveTextsWithSomethingToShowOnTheCamerasLayers) {
  WorldText& shown = label("Car 1", {0, 0, -2}, 0.2f);
  label("", {0, 0, -2}, 0.2f);
  label("zero size", {0, 0, -2}, 0.0f);
  label("off", {0, 0, -2}, 0.2f).node().set_active(false);
  WorldText& other_layer = label("layer 3", {0, 0, -2}, 0.2f);
  other_layer.node().set_layer(3);
  sim.step();
  RenderList list;
  list.gather(app);
  // The empty, the zero-sized and the inactive label are left out. The one on layer 3 is taken
  // along with its layer, and the camera's mask decides later whether it is drawn.
  ASSERT_EQ(list.texts.size(), 2u);
  EXPECT_EQ(list.texts[0].text, &shown);
  EXPECT_EQ(list.texts[1].layer, 3);

  // With the first label off, the text on layer 3 is the only one left that can give ink, so the
  // next two counts speak for it alone.
  shown.node().set_active(false);
  EXPECT_GT(ink().count(), 100) << "layer 3 is drawn by a camera of every layer";
  // The mask has one bit for each layer; this clears bit 3 and leaves the others set.
  camera->culling_mask = ~(1u << 3);
  EXPECT_EQ(ink().count(), 0) << "and not by one without it";
}
