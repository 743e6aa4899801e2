// The OpenGL renderer, offscreen: pixel checks on pictures of small scenes (no golden images).

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <new>

#include "platform/ar/ar_session.h"
#include "platform/ar/device.h"
#include "platform/render/camera.h"
#include "platform/files/image_file.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_renderer.h"
#include "platform/services/screen.h"
#include "platform/render/offscreen.h"
#include "platform/render/render_list.h"
#include "platform/sim/sim.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_drawing.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/raycaster.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

using namespace platform;

namespace {

struct Pixel {
  int r, g, b, a;
};

// Takes whole pixels counted from the bottom left, as `world_to_screen` and `screen_rect` give
// them, and flips the row because the texture starts at the top. The caller keeps x and y inside
// the picture; nothing here checks them.
Pixel at(const Texture& p, int x, int y_from_bottom) {
  const int row = p.height - 1 - y_from_bottom;
  const std::size_t i = (static_cast<std::size_t>(row) * p.width + x) * 4;
  return {p.bgra[i + 2], p.bgra[i + 1], p.bgra[i], p.bgra[i + 3]};
}

struct RenderTest : ::testing::Test {
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();
  // `RawImageTest` replaces this whole method instead of extending it, so a change to the setup
  // here doesn't reach the tests built on that fixture.
  void SetUp() override {
    app.screen().set_portrait_size(270, 585);
    app.set_renderer(make_offscreen_renderer());
  }
  Texture screen() {
    Texture p;
    app.renderer().read_screen(app, p);
    return p;
  }
};

}  // namespace

TEST_F(RenderTest, ARedBoxInFrontOfTheCameraShowsRedAtItsProjectedCentre) {
  Node& eye = app.create_node("Eye");
  auto& camera = eye.add_component<Camera>();
  camera.background = {0.0f, 0.0f, 1.0f, 1.0f};
  Node& box = app.create_node("Box");
  box.transform().set_local_position({0.6f, 0.3f, -4.0f});
  box.add_component<MeshRenderer>().color = {1.0f, 0.0f, 0.0f, 1.0f};
  sim.step();
  const Texture p = screen();
  ASSERT_EQ(p.width, 270);
  ASSERT_EQ(p.height, 585);
  // Where the box's centre lands, from the field of view alone: the camera at the origin looks
  // along -z and sees 60 degrees from the picture's bottom to its top, so 4 m in front of it the
  // picture's top edge is tan(30 degrees) * 4 = 2.309 m above the middle, and its side edge
  // 2.309 * 270 / 585 = 1.066 m beside it. The box's centre, 0.6 m right and 0.3 m up, is at
  // (1 + 0.6 / 1.066) * 270 / 2 = 211 and (1 + 0.3 / 2.309) * 585 / 2 = 330.5 pixels.
  const int x = 211, y = 330;
  const Vec3 projected = camera.world_to_screen(box.transform().position());
  EXPECT_NEAR(projected.x, 211.0f, 0.5f) << "the camera's own projection agrees";
  EXPECT_NEAR(projected.y, 330.5f, 0.5f);
  const Pixel red = at(p, x, y);
  // `lit` keeps its default here, so the red is checked against thresholds; the tests that expect
  // exactly 255 from a mesh set `lit` to false.
  EXPECT_GT(red.r, 100);
  EXPECT_LT(red.g, 40);
  EXPECT_LT(red.b, 40);
  // The box, 1 m wide, spans 0.5 / 1.066 * 135 = 63 pixels either side of its centre: as far to
  // the left of the picture's middle, there is none of it.
  const Pixel mirrored = at(p, 270 - x, y);
  EXPECT_EQ(mirrored.b, 255) << "the box is right of the middle, not anywhere";
  EXPECT_EQ(mirrored.r, 0);
  const Pixel corner = at(p, 5, 5);
  EXPECT_EQ(corner.b, 255) << "the background elsewhere";
  EXPECT_EQ(corner.r, 0);
}

TEST_F(RenderTest, AWedgeSeenFromItsSideIsARampFullHeightAtPlusZ) {
  // Looking along -x, the screen's right is the world's -z.
  Node& eye = app.create_node("Eye");
  eye.transform().set_local_position({4.0f, 0.0f, 0.0f});
  eye.transform().set_local_euler({0.0f, 90.0f, 0.0f});
  auto& camera = eye.add_component<Camera>();
  Node& wedge = app.create_node("Wedge");
  auto& mesh = wedge.add_component<MeshRenderer>();
  mesh.primitive = Primitive::wedge;
  mesh.color = {1.0f, 0.0f, 0.0f, 1.0f};
  // Unlit, each face keeps the full colour whatever its slope, which lets `red` below ask for
  // exactly 255.
  mesh.lit = false;
  sim.step();
  const Texture p = screen();
  // Projects a point of the world through the camera and tells whether the wedge covers that
  // pixel.
  const auto red = [&](Vec3 world) {
    const Vec3 s = camera.world_to_screen(world);
    return at(p, static_cast<int>(s.x), static_cast<int>(s.y)).r == 255;
  };
  // Seen from the side, the slope is the line y = z from (-0.5, -0.5) to (0.5, 0.5), and the solid
  // is below it. So height 0.4 is inside at z = 0.48 but outside at z = -0.4, and height -0.45 is
  // still inside at z = -0.35. A wedge turned the other way fails the first two checks.
  EXPECT_TRUE(red({0.0f, 0.4f, 0.48f})) << "high at +z";
  EXPECT_FALSE(red({0.0f, 0.4f, -0.4f})) << "low at -z";
  EXPECT_TRUE(red({0.0f, -0.45f, -0.35f})) << "down to the bottom edge at -z";
  EXPECT_TRUE(red({0.0f, -0.2f, 0.2f})) << "below the slope";
  EXPECT_FALSE(red({0.0f, 0.2f, -0.2f})) << "above it";
}

TEST_F(RenderTest, AButtonsColourFillsItsRectAndTheRaycastThereHitsIt) {
  Node& canvas = app.create_node("Canvas");
  canvas.add_component<Canvas>();
  canvas.add_component<UiRaycaster>();
  Node& button = app.create_node("Button", &canvas);
  auto& rt = button.add_component<RectTransform>();
  rt.anchored_position = {-40, 100};
  rt.size_delta = {120, 60};
  button.add_component<Image>().set_color({0.0f, 0.8f, 0.2f, 1.0f});
  button.add_component<Button>();
  sim.step();
  const Texture p = screen();
  const Rect r = rt.screen_rect();
  EXPECT_FLOAT_EQ(r.width, 30.0f) << "a quarter of the reference size, as the screen is";
  // Two opposite corners, 2 pixels in, and the middle: together they show that the drawn rectangle
  // and the one the raycast tests have the same place and size. The colour 0.8, 0.2 becomes 204
  // and 51 out of 255.
  for (Vec2 inside : {Vec2{r.x + 2, r.y + 2}, Vec2{r.x + r.width - 2, r.y + r.height - 2},
                      Vec2{r.x + r.width / 2, r.y + r.height / 2}}) {
    const Pixel px = at(p, static_cast<int>(inside.x), static_cast<int>(inside.y));
    EXPECT_EQ(px.r, 0);
    EXPECT_EQ(px.g, 204);
    EXPECT_EQ(px.b, 51);
    const auto hits = app.ui().raycast(inside);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().node, &button);
  }
  // Three pixels left of the rectangle both the picture and the raycast must find nothing, so
  // neither reaches beyond `screen_rect`.
  const Pixel outside = at(p, static_cast<int>(r.x - 3), static_cast<int>(r.y + r.height / 2));
  EXPECT_EQ(outside.g, 0);
  EXPECT_TRUE(app.ui().raycast({r.x - 3, r.y + r.height / 2}).empty());
}

TEST_F(RenderTest, AnUmlautTextDrawsGlyphs) {
  Node& canvas = app.create_node("Canvas");
  // With the reference size equal to the screen's, one canvas unit is one pixel, so the label is
  // 250 x 80 pixels and the font size is 40 pixels.
  canvas.add_component<Canvas>().reference_resolution = {270, 585};
  Node& label = app.create_node("Label", &canvas);
  auto& rt = label.add_component<RectTransform>();
  rt.size_delta = {250, 80};
  auto& text = label.add_component<Text>();
  text.set_text("ÄÖÜ äöü ß");
  text.set_font_size(40);
  text.set_color({1, 1, 1, 1});
  sim.step();
  const Texture p = screen();
  const Rect r = rt.screen_rect();
  int lit = 0;
  for (int y = static_cast<int>(r.y); y < r.y + r.height; ++y)
    for (int x = static_cast<int>(r.x); x < r.x + r.width; ++x) lit += at(p, x, y).r > 128;
  // The two bounds work together: over 200 bright pixels rules out an empty label, and under half
  // of the 250 x 80 = 20000 rules out a filled rectangle.
  EXPECT_GT(lit, 200) << "the glyphs light pixels";
  EXPECT_LT(lit, static_cast<int>(r.width * r.height / 2));
}

TEST_F(RenderTest, ReadBackRowsRunFromTheTop) {
  Node& canvas = app.create_node("Canvas");
  canvas.add_component<Canvas>();
  Node& bar = app.create_node("TopBar", &canvas);
  auto& rt = bar.add_component<RectTransform>();
  // The anchors span the parent's top edge and the pivot is the bar's own top, so the bar hangs
  // down from the edge. The width in `size_delta` adds to the anchored width, so 0 means the full
  // width.
  rt.anchor_min = {0, 1};
  rt.anchor_max = {1, 1};
  rt.pivot = {0.5f, 1.0f};
  rt.size_delta = {0, 20};
  bar.add_component<Image>().set_color({1, 0, 0, 1});
  sim.step();
  const Texture p = screen();
  // Index 2 is the red byte of the first pixel stored; the next check reads the same byte of the
  // last row's first pixel.
  EXPECT_EQ(p.bgra[2], 255) << "row 0 is the top of the screen, where the red bar is";
  EXPECT_EQ(p.bgra[(static_cast<std::size_t>(p.height - 1) * p.width) * 4 + 2], 0) << "the last row is the bottom";

  // A camera target reads back the same way: blue ground below, red sky above.
  Node& eye = app.create_node("Eye");
  auto& camera = eye.add_component<Camera>();
  camera.background = {1, 0, 0, 1};
  camera.target = std::make_shared<RenderTexture>(64, 32);
  Node& ground = app.create_node("Ground");
  ground.transform().set_local_position({0, -1, -3});
  ground.transform().set_local_scale({100, 1, 100});
  auto& mesh = ground.add_component<MeshRenderer>();
  mesh.primitive = Primitive::plane;
  mesh.color = {0, 0, 1, 1};
  mesh.lit = false;
  sim.step();
  // The camera was made after the first step, so its target has been rendered once.
  EXPECT_EQ(camera.target->version(), 1u);
  Texture target;
  app.renderer().read_pixels(app, *camera.target, target);
  ASSERT_EQ(target.width, 64);
  ASSERT_EQ(target.height, 32);
  EXPECT_EQ(target.bgra[2], 255) << "top row: sky";
  // Row 31 is the last of 32, so its first pixel is number 31 * 64 = 1984, and byte 0 of it is
  // blue.
  EXPECT_EQ(target.bgra[(31 * 64) * 4 + 0], 255) << "bottom row: ground";
}



TEST_F(RenderTest, APressedButtonsGraphicIsDrawnDarker) {
  Node& canvas = app.create_node("Canvas");
  canvas.add_component<Canvas>().reference_resolution = {270, 585};
  canvas.add_component<UiRaycaster>();
  Node& button = app.create_node("Button", &canvas);
  button.add_component<RectTransform>().size_delta = {100, 60};
  auto& image = button.add_component<Image>();
  image.set_color({1.0f, 0.5f, 0.0f, 1.0f});
  button.add_component<Button>().set_target_graphic(&image);
  sim.step();
  EXPECT_EQ(at(screen(), 135, 292).r, 255);
  // The touch is at the button's middle, as half of 270 x 585 is (135, 292) and the canvas is at
  // one unit per pixel. It takes the following step to turn the touch into a press and to draw the
  // result.
  phone.touch_down(0, {135, 292});
  sim.step();
  ASSERT_NE(app.ui().pressed(), nullptr);
  // The pressed tint scales the colour by 0.8: 255 * 0.8 = 204.
  EXPECT_EQ(at(screen(), 135, 292).r, 204);
}

namespace {

// A full-screen image of one colour under `parent`.
Image& fill(App& app, Node& parent, const char* name, Color color) {
  Node& n = app.create_node(name, &parent);
  auto& rt = n.add_component<RectTransform>();
  // Anchors at opposite corners with no extra size make the rectangle equal to the parent's. The
  // node goes in after the children the parent already has, and the draw order in the tests
  // depends on that.
  rt.anchor_min = {0, 0};
  rt.anchor_max = {1, 1};
  rt.size_delta = {0, 0};
  auto& image = n.add_component<Image>();
  image.set_color(color);
  return image;
}

}  // namespace

TEST(RenderLayers, WhatIsDrawnInFrontIsWhatIsHitFirst) {
  // Back: a root canvas (sort order 0, with a raycaster) filled red, holding a nested canvas filled
  // blue; before it in the tree, Top: a root canvas filled green.
  const struct {
    const char* name;
    bool override_sorting;
    // Matters in the cases that set `override_sorting`: -1 puts the nested canvas under its
    // parent's 0, and 1 puts it over.
    int nested_order;
    bool nested_raycaster;
    // `Back` keeps sort order 0, so -1 puts the green canvas behind it and 1 in front.
    int top_order;
    bool top_raycaster;
    int drawn;  // 0 red, 1 blue, 2 green
    // Path of the first node hit. It differs from the one drawn on top where that layer has no
    // raycaster: in the third case blue is drawn, but the nested canvas sorts on its own without a
    // raycaster, so the hit falls through to red. In the first case the nested canvas is part of
    // its parent's layer, and the parent's raycaster reaches blue.
    const char* hit;
  } cases[] = {
      {"nested, part of its parent", false, 0, false, -1, true, 1, "Back/Nested/Blue"},
      {"nested, its own layer under its parent", true, -1, true, -1, true, 0, "Back/Red"},
      {"nested, its own layer over, without a raycaster", true, 1, false, -1, true, 1, "Back/Red"},
      {"a root canvas later in the tree with a higher sort order", false, 0, false, 1, true, 2, "Top/Green"},
      {"a root canvas in front without a raycaster", false, 0, false, 1, false, 2, "Back/Nested/Blue"},
  };
  const Color colours[] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}};
  for (const auto& c : cases) {
    // Each case gets its own simulation, so no canvas from the case before can be drawn or hit.
    Sim sim;
    App& app = sim.add_phone().app();
    app.screen().set_portrait_size(54, 117);
    app.set_renderer(make_offscreen_renderer());
    Node& top = app.create_node("Top");
    top.add_component<Canvas>().sort_order = c.top_order;
    if (c.top_raycaster) top.add_component<UiRaycaster>();
    fill(app, top, "Green", colours[2]);
    Node& back = app.create_node("Back");
    back.add_component<Canvas>();
    back.add_component<UiRaycaster>();
    fill(app, back, "Red", colours[0]);
    Node& nested = app.create_node("Nested", &back);
    auto& canvas = nested.add_component<Canvas>();
    canvas.override_sorting = c.override_sorting;
    canvas.sort_order = c.nested_order;
    if (c.nested_raycaster) nested.add_component<UiRaycaster>();
    fill(app, nested, "Blue", colours[1]);
    sim.step();
    Texture p;
    app.renderer().read_screen(app, p);
    // The images all cover the whole screen, so the middle of 54 x 117 is enough to tell which was
    // drawn last. Components of exactly 0 or 1 leave no rounding in the comparison.
    const Pixel px = at(p, 27, 58);
    const Color want = colours[c.drawn];
    EXPECT_EQ(px.r, static_cast<int>(want.r * 255)) << c.name;
    EXPECT_EQ(px.g, static_cast<int>(want.g * 255)) << c.name;
    EXPECT_EQ(px.b, static_cast<int>(want.b * 255)) << c.name;
    const auto hits = app.ui().raycast({27, 58});
    ASSERT_FALSE(hits.empty()) << c.name;
    EXPECT_EQ(hits.front().node->path(), c.hit) << c.name;
  }
}

namespace {

// A widget the renderer knows nothing of: a yellow disc in its rectangle.
struct Badge : UiComponent {
  void draw(CanvasDrawing& canvas, const UiLayout& layout) const override {
    const Rect r = layout.screen_rect();
    // The radius is half the height, so in a square rectangle the disc touches all four sides and
    // leaves the corners bare.
    canvas.circle({r.x + r.width / 2, r.y + r.height / 2}, r.height / 2, {1, 1, 0, 1});
  }
};

}  // namespace

TEST_F(RenderTest, AWidgetTheRendererDoesNotKnowDrawsThroughTheCanvasInterface) {
  Node& canvas = app.create_node("Canvas");
  canvas.add_component<Canvas>();
  Node& badge = app.create_node("Badge", &canvas);
  auto& rt = badge.add_component<RectTransform>();
  rt.size_delta = {200, 200};
  badge.add_component<Badge>();
  sim.step();
  const Texture p = screen();
  const Rect r = rt.screen_rect();
  const Pixel centre = at(p, static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 255);
  EXPECT_EQ(centre.b, 0);
  // At a quarter scale the 200-unit square is 50 pixels wide and the disc's radius 25. One pixel
  // in from the corner is about 34 pixels from the centre, well outside it.
  const Pixel corner = at(p, static_cast<int>(r.x + 1), static_cast<int>(r.y + 1));
  EXPECT_EQ(corner.g, 0) << "outside the disc";
}

TEST_F(RenderTest, AnOpenListIsDrawnOverTheRestOfItsCanvas) {
  Node& canvas = app.create_node("Canvas");
  canvas.add_component<Canvas>().reference_resolution = {270, 585};
  canvas.add_component<UiRaycaster>();
  Node& box = app.create_node("Dropdown", &canvas);
  box.add_component<RectTransform>().size_delta = {200, 40};
  box.add_component<Image>();
  auto& dropdown = box.add_component<Dropdown>();
  dropdown.add_options({"one", "two"});
  // Made after the dropdown, this image comes later in tree order and covers the whole canvas, so
  // plain tree order would hide the open list.
  fill(app, canvas, "Later", {1, 0, 0, 1});
  dropdown.show();
  sim.step();
  const Rect item = dropdown.item_rect(1);
  const Pixel px = at(screen(), static_cast<int>(item.x + item.width - 4), static_cast<int>(item.y + item.height / 2));
  EXPECT_EQ(px.r, 255);
  // Red is 255 in both the white list and the red image; green is what tells them apart.
  EXPECT_EQ(px.g, 255) << "the list's white, not the later sibling's red";
  EXPECT_EQ(app.ui().raycast({item.x + 4, item.y + 4}).front().item, 1) << "and the list is hit first";
}

namespace {

// A raw image of 100 x 100 pixels in the middle of the screen, on the renderer the test keeps.
struct RawImageTest : RenderTest {
  // Not owned: the app holds the renderer once it is moved in. Tests use this typed pointer to ask
  // for `texture_copies()`.
  GlRenderer* renderer = nullptr;
  RawImage* image = nullptr;
  void SetUp() override {
    app.screen().set_portrait_size(270, 585);
    auto gl = std::make_unique<GlRenderer>(make_offscreen_context(), false);
    // Taken before the move, which leaves `gl` empty.
    renderer = gl.get();
    app.set_renderer(std::move(gl));
    Node& canvas = app.create_node("Canvas");
    canvas.add_component<Canvas>();
    Node& node = app.create_node("Video", &canvas);
    node.add_component<RectTransform>().size_delta = {100, 100};
    image = &node.add_component<RawImage>();
  }
  // The pixel in the middle of the raw image on the screen, after a frame.
  Pixel shown() {
    // A step comes first so that a change to the image or its texture is drawn before the screen
    // is read. The position comes from `screen_rect`, so the canvas's scale doesn't matter.
    sim.step();
    const Rect r = image->screen_rect();
    return at(screen(), static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
  }
};

void fill(Texture& t, int width, int height, Pixel colour) {
  t.resize(width, height);
  for (std::size_t i = 0; i < t.bgra.size(); i += 4) {
    t.bgra[i] = static_cast<std::uint8_t>(colour.b);
    t.bgra[i + 1] = static_cast<std::uint8_t>(colour.g);
    t.bgra[i + 2] = static_cast<std::uint8_t>(colour.r);
    t.bgra[i + 3] = static_cast<std::uint8_t>(colour.a);
  }
  // Called after the last byte is written, to tell the renderer that the pixels it may have copied
  // are out of date.
  t.changed();
}

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};

// Textures that live in one place, so that a texture made after another one is gone has the
// same address (the allocator, and the sanitizers' quarantine, would choose otherwise).
struct OnePlace {
  // Raw bytes with a texture's alignment, holding no object until `make()` builds one there.
  alignas(Texture) unsigned char storage[sizeof(Texture)];
  std::shared_ptr<Texture> make() {
    // The deleter runs the destructor and frees nothing, since the memory belongs to this object.
    // Only one texture may live here at a time: every owner of the last one must let go before the
    // next `make()`, and the `OnePlace` must outlive them all.
    return std::shared_ptr<Texture>(new (storage) Texture(), [](Texture* t) { t->~Texture(); });
  }
};

struct NewPixels {
  const char* name;
  // Gives the raw image, which shows a red texture, a green picture in its own way.
  std::function<void(RawImageTest&, std::shared_ptr<Texture>& red)> turn_green;
};

}  // namespace

TEST_F(RawImageTest, EveryWayOfChangingThePictureShowsTheNewPixels) {
  OnePlace place;
  const NewPixels cases[] = {
      {"a new texture of the same size and version at the gone one's address",
       [&place](RawImageTest& t, std::shared_ptr<Texture>& red) {
         const Texture* before = red.get();
         const std::uint64_t version = red->version();
         // The image and `red` both let go first, so that the old texture is destroyed before the
         // new one is built in the same storage.
         t.image->set_texture(nullptr);
         red.reset();
         auto green = place.make();
         fill(*green, 8, 8, kGreen);
         // Preconditions of the case: with address, size and version all equal, a renderer that
         // tells textures apart by these alone would go on showing red. A failing ASSERT leaves
         // just this lambda, not the test around it.
         ASSERT_EQ(green.get(), before);
         ASSERT_EQ(green->version(), version);
         t.image->set_texture(green);
       }},
      {"written in place and marked changed", [](RawImageTest&, std::shared_ptr<Texture>& red) { fill(*red, 8, 8, kGreen); }},
      {"assigned another texture's pixels",
       [](RawImageTest&, std::shared_ptr<Texture>& red) {
         // The green pixels arrive by assignment, without a `changed()` call on `red`; the
         // assignment itself has to count as a change.
         Texture green;
         fill(green, 8, 8, kGreen);
         *red = green;
       }},
      {"refilled after its pixels were moved out",
       [](RawImageTest&, std::shared_ptr<Texture>& red) {
         // Moving leaves `red` at the same address without its old pixels, and `fill` then sizes
         // and writes it again.
         const Texture taken = std::move(*red);
         EXPECT_EQ(taken.width, 8);
         fill(*red, 8, 8, kGreen);
       }},
      {"filled by a camera's read-back",
       [](RawImageTest& t, std::shared_ptr<Texture>& red) {
         Node& eye = t.app.create_node("Eye");
         auto& camera = eye.add_component<Camera>();
         camera.background = {0.0f, 1.0f, 0.0f, 1.0f};
         camera.target = std::make_shared<RenderTexture>(8, 8);
         // The new camera has to render a frame into its target before there is anything green to
         // read back. `read_pixels` then writes straight into the texture that the image shows.
         t.sim.step();
         t.app.renderer().read_pixels(t.app, *camera.target, *red);
       }},
  };
  for (const NewPixels& c : cases) {
    SCOPED_TRACE(c.name);
    auto red = place.make();
    fill(*red, 8, 8, kRed);
    image->set_texture(red);
    // Drawing red first makes the renderer take its copy of the red pixels; without that frame
    // there would be no stale copy for a case to expose.
    const Pixel before = shown();
    EXPECT_EQ(before.r, 255);
    EXPECT_EQ(before.g, 0);
    c.turn_green(*this, red);
    if (red) image->set_texture(red);
    const Pixel after = shown();
    EXPECT_EQ(after.r, 0);
    EXPECT_EQ(after.g, 255);
    // Both owners let go so that the next `place.make()` finds the storage free, and the step
    // draws a frame without a texture before the next case.
    image->set_texture(nullptr);
    red.reset();
    // Only the read-back case makes this camera, so in the others `find` gives null.
    if (Node* eye = app.find("Eye")) app.destroy(*eye);
    sim.step();
  }
}

TEST_F(RawImageTest, ATextureGoneFreesItsCopyAndTheCopiesDoNotGrow) {
  for (int i = 0; i < 40; ++i) {
    auto frame = std::make_shared<Texture>();
    // For i up to 39 the red reaches 234 and the green falls to 21, so both stay within a byte and
    // each frame has a colour of its own. A frame that still shows the one before it fails.
    const Pixel colour{i * 6, 255 - i * 6, 128, 255};
    // Widths go round 16, 17, 18, so each frame differs in size from the one before, and sizes
    // come back after three.
    fill(*frame, 16 + i % 3, 16, colour);
    image->set_texture(frame);
    const Pixel p = shown();
    ASSERT_EQ(p.r, colour.r) << "frame " << i;
    ASSERT_EQ(p.g, colour.g) << "frame " << i;
    ASSERT_EQ(renderer->texture_copies(), 1u) << "frame " << i << ": the one shown; the one before it is gone";
  }
  image->set_texture(nullptr);
  // The copy is dropped in the course of a frame, so the count is read after one more step.
  sim.step();
  EXPECT_EQ(renderer->texture_copies(), 0u);
}

// A raw image given a camera shows what the camera renders into its target, straight from the GPU,
// while the camera's node is active; a screen-sized target follows the screen's size.
TEST_F(RawImageTest, ACamerasPictureShowsWhileTheCameraRendersAndItsTargetFollowsTheScreen) {
  Node& eye = app.create_node("Eye");
  auto& camera = eye.add_component<Camera>();
  camera.background = {0.0f, 1.0f, 0.0f, 1.0f};
  camera.screen_sized_target = true;
  // Makes the target at once: its size is checked below before any step has run.
  camera.fit_target();
  image->camera = camera;
  ASSERT_TRUE(camera.target);
  EXPECT_EQ(camera.target->width(), 270);
  EXPECT_EQ(camera.target->height(), 585);
  const Pixel live = shown();
  EXPECT_EQ(live.g, 255);
  EXPECT_EQ(live.r, 0);
  EXPECT_EQ(renderer->texture_copies(), 0u) << "drawn from the camera's target, not a copy of it";

  eye.set_active(false);
  const Pixel stopped = shown();
  EXPECT_NE(stopped.g, 255) << "a camera that does not render shows nothing";

  eye.set_active(true);
  app.screen().set_orientation(Orientation::landscape_left);
  // The resize happens during the step. The target is reached through the camera afterwards, since
  // the earlier one has been replaced.
  sim.step();
  EXPECT_EQ(camera.target->width(), 585) << "a new target at the turned screen's size";
  EXPECT_EQ(camera.target->height(), 270);
  EXPECT_EQ(camera.aspect(), 585.0f / 270.0f);
  EXPECT_EQ(shown().g, 255);
}

// A target read turned half way round (as the broadcaster shares it) is drawn turned from then on,
// so the read is one copy: it is the upright picture turned, whichever way the target is stored,
// and a raw image showing it shows it upright all the same. Drawn turned, a pixel whose centre lies
// exactly on a triangle's edge may fall to the triangle on the other side (the rasteriser's
// tie-break turns with the picture): a few of the boxes' edge pixels, nothing else.
TEST_F(RawImageTest, ATargetReadTurnedIsThePictureTurnedAndStillShowsUpright) {
  Node& eye = app.create_node("Eye");
  auto& camera = eye.add_component<Camera>();
  camera.background = {0.2f, 0.2f, 0.2f, 1.0f};
  camera.target = std::make_shared<RenderTexture>(64, 48);
  image->camera = camera;
  // Unlike under any turn or mirror: a red box up on the left, a green one lower and right.
  for (const auto& [name, position, colour] : {std::tuple{"Red", Vec3(-1.1f, 0.6f, -4.0f), Color{1, 0, 0, 1}},
                                               std::tuple{"Green", Vec3(0.5f, -0.3f, -4.0f), Color{0, 1, 0, 1}}}) {
    Node& box = app.create_node(name);
    box.transform().set_local_position(position);
    box.transform().set_local_scale(Vec3(0.5f));
    auto& mesh = box.add_component<MeshRenderer>();
    mesh.color = colour;
    mesh.lit = false;
  }
  // Counts the pixels that differ in any of their four bytes, or gives -1 if the sizes differ.
  // That is why callers check for at least 0 as well as for the upper limit: -1 would pass the
  // limit.
  const auto differing = [](const Texture& a, const Texture& b) {
    if (a.bgra.size() != b.bgra.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.bgra.size(); i += 4) n += std::memcmp(&a.bgra[i], &b.bgra[i], 4) != 0;
    return n;
  };
  // Integer division: 3072 / 500 = 6 pixels, used both for the target and for the screen.
  const int edge_pixels = 64 * 48 / 500;
  const auto turned = [](const Texture& t) {
    Texture out = t;
    const std::size_t n = t.bgra.size() / 4;
    // A half turn is the same as reversing the order of the pixels: of 3072, number 0 goes to
    // 3071. Copying four bytes at a time keeps each pixel's channels in order.
    for (std::size_t i = 0; i < n; ++i) std::memcpy(&out.bgra[(n - 1 - i) * 4], &t.bgra[i * 4], 4);
    return out;
  };
  sim.step();
  Texture upright;
  app.renderer().read_pixels(app, *camera.target, upright);
  // The red box's front face, 3.75 in front of the camera, covers about x 17.0 to 22.6 and y 27.9
  // to 33.4, so this pixel is near its upper left corner. A half turn would put it at (46, 15),
  // which neither box covers.
  ASSERT_EQ(at(upright, 17, 32).r, 255) << "the red box is up on the left";
  // Kept from before the first turned read, as the reference for how the raw image looks with the
  // target stored upright.
  const Texture shown_upright = screen();

  Texture read;
  // The frame in the target was drawn upright, so this read does the turning itself and must match
  // exactly. It also asks for later frames to be drawn turned, which takes effect in the next
  // step.
  app.renderer().read_pixels(app, *camera.target, read, PixelOrder::turned_half_way);
  EXPECT_TRUE(read.bgra == turned(upright).bgra) << "read turned while stored upright";
  sim.step();
  app.renderer().read_pixels(app, *camera.target, read, PixelOrder::turned_half_way);
  const int drawn_turned = differing(read, turned(upright));
  EXPECT_GE(drawn_turned, 0);
  EXPECT_LE(drawn_turned, edge_pixels) << "drawn turned, read as it is stored";
  const int on_screen = differing(screen(), shown_upright);
  EXPECT_GE(on_screen, 0);
  EXPECT_LE(on_screen, edge_pixels) << "the raw image shows the turned target upright";

  // The stored frame is still the turned one, so reading it upright merely reverses its pixels.
  // The edge pixels that came out differently do so again, hence the same count and not just one
  // within the limit.
  app.renderer().read_pixels(app, *camera.target, read);
  EXPECT_EQ(differing(read, upright), drawn_turned) << "read upright while stored turned";
  // The upright read above switches the drawing back, and the frame of this step is again
  // identical to the first.
  sim.step();
  app.renderer().read_pixels(app, *camera.target, read);
  EXPECT_TRUE(read.bgra == upright.bgra) << "drawn upright again";
}

TEST_F(RenderTest, OnlyActiveMeshesOnTheCamerasLayersAreDrawn) {
  Node& eye = app.create_node("Eye");
  eye.add_component<Camera>().culling_mask = ~(1u << 3);
  struct Placed {
    const char* name;
    float x;
    bool drawn;
  };
  // At 4 units the view reaches 1.066 to either side, so the centres at -1 and 1 are still on the
  // screen. Boxes 0.4 wide and about 0.67 apart don't overlap, so each centre shows its own box or
  // the background.
  const Placed boxes[] = {{"Shown", -1.0f, true}, {"OnLayer3", -0.33f, false}, {"UnderInactive", 0.33f, false},
                          {"Destroyed", 1.0f, false}};
  Node& off = app.create_node("Off");
  off.set_active(false);
  for (const Placed& b : boxes) {
    // This box is active itself; only its parent is switched off, which checks that activity is
    // taken from the whole chain. The names are compared as `string_view`, by their text and not
    // by pointer.
    Node& box = app.create_node(b.name, std::string_view(b.name) == "UnderInactive" ? &off : nullptr);
    box.transform().set_local_position({b.x, 0.0f, -4.0f});
    box.transform().set_local_scale(Vec3(0.4f));
    auto& mesh = box.add_component<MeshRenderer>();
    mesh.color = {1.0f, 0.0f, 0.0f, 1.0f};
    mesh.lit = false;
    if (std::string_view(b.name) == "OnLayer3") box.set_layer(3);
    if (std::string_view(b.name) == "Destroyed") app.destroy(box);
  }
  sim.step();
  const Texture p = screen();
  for (const Placed& b : boxes) {
    const Vec3 centre = eye.get_component<Camera>()->world_to_screen({b.x, 0.0f, -4.0f});
    EXPECT_EQ(at(p, static_cast<int>(centre.x), static_cast<int>(centre.y)).r, b.drawn ? 255 : 0) << b.name;
  }
}

TEST_F(RenderTest, TheRenderListHoldsActiveCamerasByDepthAndActiveMeshesWithTheirPlace) {
  auto camera = [&](const char* name, int depth, Node* parent = nullptr) -> Node& {
    Node& n = app.create_node(name, parent);
    n.add_component<Camera>().depth = depth;
    return n;
  };
  // Made first, yet expected last among the cameras of depth 0, because it leaves the current
  // scene to be kept across loads.
  Node& kept = camera("Kept", 0);
  app.keep_across_loads(kept);
  camera("Front", 2);
  Node& group = app.create_node("Group");
  group.transform().set_local_position({1.0f, 2.0f, 3.0f});
  camera("Back", -1, &group);
  camera("First", 0);
  // Made after `First` but listed before it: its parent `Group` stands earlier in the tree, and
  // equal depths go by tree order.
  camera("Second", 0, &group);
  Node& off = camera("Off", 1);
  off.set_active(false);
  Node& mesh = app.create_node("Mesh", &group);
  mesh.transform().set_local_position({0.0f, 1.0f, 0.0f});
  mesh.set_layer(4);
  mesh.add_component<MeshRenderer>();
  // Active in itself but under the inactive `Off`, so it must not appear; that leaves one mesh in
  // the list.
  Node& hidden = app.create_node("Hidden", &off);
  hidden.add_component<MeshRenderer>();
  sim.step();

  RenderList list;
  list.gather(app);
  std::vector<std::string> order;
  for (const Camera* c : list.cameras) order.push_back(c->node().name());
  EXPECT_EQ(order, (std::vector<std::string>{"Back", "Second", "First", "Kept", "Front"}))
      << "by depth; one depth in tree order (not the order made), the scene kept across loads after the current one";
  ASSERT_EQ(list.meshes.size(), 1u);
  EXPECT_EQ(list.meshes[0].renderer, mesh.get_component<MeshRenderer>());
  EXPECT_EQ(list.meshes[0].layer, 4);
  // Column 3 of the matrix is the translation: the group's (1, 2, 3) plus the mesh's own (0, 1, 0)
  // gives (1, 3, 3).
  EXPECT_EQ(Vec3(list.meshes[0].world[3]), Vec3(1.0f, 3.0f, 3.0f));
}

namespace {

// The brightest the floor gets over a band of rows of the screen's lower half.
int floor_brightness(const Texture& p) {
  // The result is the mean of r + g + b, from 0 to 765, over a grid of 38 x 40 samples 4 pixels
  // apart. The picture must be at least 209 wide and 197 high, as the bounds are fixed.
  long sum = 0;
  int n = 0;
  for (int y = 40; y < 200; y += 4)
    for (int x = 60; x < 210; x += 4) {
      const Pixel c = at(p, x, y);
      sum += c.r + c.g + c.b;
      ++n;
    }
  return static_cast<int>(sum / n);
}

}  // namespace

TEST(PlaneDrawing, DetectedPlanesFadeInOverTheRoomsPictureForCamerasThatFollowTheDevice) {
  Sim sim;
  SimPhoneOptions options;
  options.room = std::filesystem::path(RESCUE_AR_TEST_DATA) / "rooms" / "ar_room.json";
  auto& phone = sim.add_phone("phone", options);
  App& app = phone.app();
  app.screen().set_portrait_size(270, 585);
  app.set_renderer(make_offscreen_renderer());
  phone.open_scene_json(R"({"nodes": [
    {"name": "AR Camera", "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}, {"type": "ArPoseDriver"}]},
    {"name": "Plain", "active": false, "components": [{"type": "Camera", "fields": {"depth": 1}}]}]})");
  app.device().set_pose({{0.0f, 1.4f, 1.5f}, 90.0f, -50.0f});
  const auto picture = [&] {
    Texture p;
    app.renderer().read_screen(app, p);
    return p;
  };
  sim.step();
  // The reference value, read after a single step; the later readings are compared with it and
  // with each other, since the room's own picture adds to the brightness.
  const int bare = floor_brightness(picture());
  sim.step_seconds(0.5);
  // One plane has to exist by now, or the brightness read next would say nothing about fading.
  ASSERT_EQ(app.ar().planes().size(), 1u);
  const int fading = floor_brightness(picture());
  sim.step_seconds(1.0);
  const int shown = floor_brightness(picture());
  EXPECT_GT(fading, bare) << "the estimated plane starts to show";
  EXPECT_GT(shown, fading + 10) << "and shows fully once tracked";
  for (int x = 60; x < 210; x += 30)
    EXPECT_EQ(at(picture(), x, 120).a, 255) << "the planes leave the picture opaque: a view shown through an image "
                                               "(the cast's shared view) lets nothing under it show through";
  EXPECT_GT(at(picture(), 135, 560).r, 0) << "the room's wall above, drawn as before";

  // A camera that does not follow the device shows neither the room nor the planes.
  phone.node("AR Camera").set_active(false);
  phone.node("Plain").set_active(true);
  sim.step();
  EXPECT_EQ(floor_brightness(picture()), 0);
}
