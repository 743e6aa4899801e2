// UI text, drawn offscreen: glyphs are rasterised at the size they are drawn at, so the edges of a
// large glyph are as sharp as those of a small one (no glyphs enlarged from a smaller atlas).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/failure.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/glyph_atlas.h"
#include "platform/render/offscreen.h"
#include "platform/sim/sim.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

using namespace platform;

namespace {

// The red channel of a picture (white text on black), by row from the top.
struct Channel {
  int width = 0, height = 0;
  std::vector<int> value;
  explicit Channel(const Texture& t) : width(t.width), height(t.height), value(static_cast<std::size_t>(t.width) * t.height) {
    for (std::size_t i = 0; i < value.size(); ++i) value[i] = t.bgra[i * 4 + 2];
  }
  int at(int x, int y) const { return value[static_cast<std::size_t>(y) * width + x]; }
};

// The widest run of partly covered pixels (neither background nor full ink) along a line of
// pixels: how many pixels an edge takes to go from background to ink.
template <class F>
int widest_edge(int length, F&& value) {
  int widest = 0, run = 0;
  for (int i = 0; i < length; ++i) {
    const int v = value(i);
    run = v > 12 && v < 243 ? run + 1 : 0;
    widest = std::max(widest, run);
  }
  return widest;
}

struct Edges {
  int across = 0;  // the stem's left and right sides, along its middle row
  int along = 0;   // its top and bottom, along its middle column
  int ink_rows = 0, ink_columns = 0;
};

// The edges of the one glyph on the picture (an "I": a plain bar).
Edges edges_of_bar(const Channel& c) {
  int top = c.height, bottom = -1, left = c.width, right = -1;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.at(x, y) > 128) top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x),
                             right = std::max(right, x);
  Edges e;
  if (bottom < 0) return e;
  e.ink_rows = bottom - top + 1;
  e.ink_columns = right - left + 1;
  const int row = (top + bottom) / 2, column = (left + right) / 2;
  e.across = widest_edge(c.width, [&](int x) { return c.at(x, row); });
  e.along = widest_edge(c.height, [&](int y) { return c.at(column, y); });
  return e;
}

// One text in the middle of a phone's screen, drawn by a renderer of its own.
struct Shown {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  GlRenderer* renderer = nullptr;
  Text* text = nullptr;

  Shown(Vec2 screen, const char* content, float size) {
    app.screen().set_portrait_size(static_cast<int>(screen.x), static_cast<int>(screen.y));
    auto r = std::make_unique<GlRenderer>(make_offscreen_context(), false);
    renderer = r.get();
    app.set_renderer(std::move(r));
    Node& canvas = app.create_node("Canvas");
    canvas.add_component<Canvas>().reference_resolution = screen;
    Node& label = app.create_node("Label", &canvas);
    label.add_component<RectTransform>().size_delta = {screen.x * 0.9f, size * 1.5f};
    text = &label.add_component<Text>();
    text->set_text(content);
    text->set_font_size(size);
    text->set_alignment(TextAnchor::middle_center);
    text->set_color({1, 1, 1, 1});
    sim.step();
  }
  Channel picture() {
    Texture p;
    app.renderer().read_screen(app, p);
    return Channel(p);
  }
};

struct Case {
  const char* name;
  Vec2 screen;
  float size;  // pixels: the canvas is at its reference resolution
};

}  // namespace

// A glyph enlarged 2.5 times from an 80-pixel atlas spreads its edges over three and four pixels;
// rasterised at its own size and drawn texel for pixel, an edge crosses one pixel (two where it
// lands between them).
TEST(TextRender, AGlyphsEdgesTakeAtMostTwoPixelsAtEverySize) {
  const Case cases[] = {
      {"200 px at 1440 x 3120", {1440, 3120}, 200},
      {"130 px at 1440 x 3120", {1440, 3120}, 130},
      {"90 px at 1080 x 2340", {1080, 2340}, 90},
      {"57.4 px at 1440 x 3120", {1440, 3120}, 57.4f},
      {"30 px at 720 x 1280", {720, 1280}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shown shown(c.screen, "I", c.size);
    const Edges e = edges_of_bar(shown.picture());
    // The bar is the capitals' height (0.63 of the line) and stands upright.
    EXPECT_NEAR(e.ink_rows, c.size * 0.63f, c.size * 0.03f + 1.0f);
    EXPECT_GT(e.ink_rows, 4 * e.ink_columns);
    EXPECT_LE(e.across, 2);
    EXPECT_LE(e.along, 2);
    // Its glyphs were rasterised at the size they are drawn at.
    const std::vector<float> sizes = shown.renderer->glyph_sizes();
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), std::round(c.size)), sizes.end()) << ::testing::PrintToString(sizes);
  }
}

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct GlyphAtlasTest : ::testing::Test {
  std::unique_ptr<GlContext> context = make_offscreen_context();
  void SetUp() override { context->make_current(); }
};

}  // namespace

TEST_F(GlyphAtlasTest, AGlyphIsRasterisedOnceAtItsSizesStep) {
  GlyphAtlases atlases(kFont);
  EXPECT_FLOAT_EQ(atlases.at(200.2f).pixels(), 200.0f);
  EXPECT_FLOAT_EQ(GlyphAtlases::size_for(13.4f), 13.0f);
  EXPECT_FLOAT_EQ(GlyphAtlases::size_for(13.6f), 14.0f);
  // Sizes that round to one whole pixel share their glyphs; larger than the largest are drawn from it.
  EXPECT_EQ(&atlases.at(199.6f), &atlases.at(200.4f));
  EXPECT_NE(&atlases.at(199.4f), &atlases.at(200.4f));
  EXPECT_EQ(&atlases.at(GlyphAtlases::kLargest), &atlases.at(3000.0f));
  EXPECT_FLOAT_EQ(GlyphAtlases::size_for(std::nanf("")), GlyphAtlases::size_for(0.0f));
  EXPECT_FLOAT_EQ(GlyphAtlases::size_for(-5.0f), 4.0f);
  GlyphAtlases::Size& size = atlases.at(200.0f);
  const GlyphAtlases::Glyph& bar = atlases.glyph(size, 'I');
  ASSERT_NE(bar.texture, 0u);
  // The capitals' height of the line, above the baseline.
  EXPECT_NEAR(bar.height, 0.63f * size.pixels(), 2.0f);
  EXPECT_NEAR(bar.y0 + bar.height, 0.0f, 1.0f);
  EXPECT_EQ(&atlases.glyph(size, 'I'), &bar);
  EXPECT_EQ(atlases.glyph(size, ' ').texture, 0u) << "a blank has nothing to draw";
  EXPECT_LT(bar.uv_min.x, bar.uv_max.x);
  EXPECT_LT(bar.uv_min.y, bar.uv_max.y);
}

TEST_F(GlyphAtlasTest, SizesNotDrawnForAWhileAndTheOldestOverTheBudgetAreLetGo) {
  GlyphAtlases atlases(kFont);
  atlases.glyph(atlases.at(20.0f), 'A');
  atlases.glyph(atlases.at(40.0f), 'A');
  for (std::uint64_t i = 0; i < GlyphAtlases::kIdleFrames; ++i) {
    atlases.begin_frame();
    atlases.at(40.0f);
  }
  EXPECT_EQ(atlases.sizes().size(), 2u);
  atlases.begin_frame();
  atlases.at(40.0f);
  ASSERT_EQ(atlases.sizes().size(), 1u) << "20 pixels were not drawn for " << GlyphAtlases::kIdleFrames << " frames";
  EXPECT_NEAR(atlases.sizes()[0], 40.0f, 0.6f);
  // Large sizes (most of them of 2048 x 2048 pages), more than the budget holds, each drawn in a
  // frame of its own: the least recently drawn go as new pages come.
  std::vector<float> drawn;
  for (float px = 160.0f; px < GlyphAtlases::kLargest; px *= 1.1f) {
    atlases.begin_frame();
    atlases.glyph(atlases.at(px), 'W');
    drawn.push_back(GlyphAtlases::size_for(px));
    EXPECT_LE(atlases.bytes(), GlyphAtlases::kBudgetBytes) << px;
  }
  std::vector<float> kept = atlases.sizes();
  EXPECT_NE(std::find(kept.begin(), kept.end(), drawn.back()), kept.end()) << "the last drawn stays";
  EXPECT_EQ(std::find(kept.begin(), kept.end(), drawn.front()), kept.end()) << "the oldest goes";
  // All of them drawn in one frame stay until the next frame begins; a size let go is rasterised
  // again.
  atlases.begin_frame();
  for (float px : drawn) EXPECT_NE(atlases.glyph(atlases.at(px), 'W').texture, 0u);
  EXPECT_GT(atlases.bytes(), GlyphAtlases::kBudgetBytes);
  EXPECT_EQ(atlases.sizes().size(), drawn.size());
  atlases.begin_frame();
  EXPECT_LE(atlases.bytes(), GlyphAtlases::kBudgetBytes);
}

TEST_F(GlyphAtlasTest, AFileThatIsNoFontIsAClearError) {
  EXPECT_THROW(GlyphAtlases("/nonexistent/font.ttf"), Failure);
  EXPECT_THROW(GlyphAtlases(RESCUE_AR_TEST_DATA "/rooms/ar_room.json"), Failure);
}
