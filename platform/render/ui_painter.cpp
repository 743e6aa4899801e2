/*
 * Turns each canvas layer into shapes on one ImGui draw list. Painting splits the list into two
 * channels per layer, walks the layer's nodes with a canvas on the lower channel that can hand out
 * a second one on the upper, then merges both, so what goes over one layer still lies under the
 * next. Components draw in screen pixels with y up; the shared output record converts to output
 * pixels with y down. Text is broken and measured with the metrics font, while its bitmaps come
 * from the glyph atlases.
 */
#include "platform/render/ui_painter.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/core/app.h"
#include "platform/render/glyph_atlas.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_drawing.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_component.h"

namespace platform {

// Clamps before scaling, so a channel outside 0 to 1 saturates instead of spilling into its
// neighbour's bits: 1.2 gives 255, and 0.5 gives 127.5, rounded to 128.
ImU32 to_imgui(Color c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

namespace {

struct Output {
  ImDrawList& list;
  UiTextures& textures;
  const ImFont& metrics;
  GlyphAtlases& glyphs;
  // Output pixels per screen pixel.
  Vec2 scale;
  float screen_height;

  // Flips y about the screen's height: with a height of 800 and a scale of 2, y = 700 lands at
  // (800 - 700) * 2 = 200 from the top. A rectangle's top edge is therefore its y plus its height.
  ImVec2 at(Vec2 p) const { return {p.x * scale.x, (screen_height - p.y) * scale.y}; }
  ImVec2 top_left(const Rect& r) const { return at({r.x, r.y + r.height}); }
  ImVec2 bottom_right(const Rect& r) const { return at({r.x + r.width, r.y}); }
};

ImTextureID texture_id(GLuint texture) { return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)); }

// One line of text `px` high with its top left at `at`: the pen moves by the metrics font's
// advances, scaled (as ImGui lays text out, so measuring and wrapping agree with it), and each
// glyph is the bitmap of the nearest whole size, drawn one texel to one pixel on whole pixels
// (enlarged only above the largest size held).
void add_line(ImDrawList& l, const Output& out, float px, ImVec2 at, ImU32 colour, const char* a, const char* b) {
  GlyphAtlases::Size& size = out.glyphs.at(px);
  const float k = px > GlyphAtlases::kLargest ? px / size.pixels() : 1.0f;
  // With metrics built at 20 pixels and px = 30, advances grow by 1.5. It goes by the exact px and
  // not by the atlas size, so the line comes out as wide as CalcTextSizeA measured it.
  const float advance = px / out.metrics.FontSize;
  float pen = std::floor(at.x);
  const float baseline = std::floor(at.y) + std::round(size.ascent() * k);
  GLuint bound = 0;
  while (a < b) {
    unsigned int c = 0;
    a += ImTextCharFromUtf8(&c, a, b);
    if (c == '\r' || c == '\n') continue;
    const ImFontGlyph* g = out.metrics.FindGlyph(static_cast<ImWchar>(c));
    if (!g) continue;
    if (g->Visible) {
      // Asks by the glyph's own codepoint and not by c: for a character the font lacks, FindGlyph
      // gives the fallback glyph, and the bitmap has to match the advance used below.
      const GlyphAtlases::Glyph& shape = out.glyphs.glyph(size, g->Codepoint);
      if (shape.texture) {
        // Neighbouring glyphs on one page share a push. The old page is popped before the next is
        // pushed, so the single pop after the loop leaves the texture stack as it was. The push
        // has to precede PrimReserve, which reserves in the current draw command.
        if (shape.texture != bound) {
          if (bound) l.PopTextureID();
          l.PushTextureID(texture_id(shape.texture));
          bound = shape.texture;
        }
        // Only the drawn position is rounded; pen keeps its fraction, so errors do not add up:
        // pens at 7.4 and 14.8 draw at 7 and 15 when shape.x0 is 0.
        const float x0 = std::round(pen + shape.x0 * k), y0 = baseline + std::round(shape.y0 * k);
        l.PrimReserve(6, 4);
        l.PrimRectUV({x0, y0}, {x0 + shape.width * k, y0 + shape.height * k}, {shape.uv_min.x, shape.uv_min.y},
                     {shape.uv_max.x, shape.uv_max.y}, colour);
      }
    }
    // Reached for blanks and for glyphs without a texture too, since they still take up room.
    pen += g->AdvanceX * advance;
  }
  if (bound) l.PopTextureID();
}

// One channel of the draw list: 0 for a layer's tree, 1 for what comes over it.
class ListCanvas final : public CanvasDrawing {
 public:
  // Keeps a reference to the output record, which has to outlive the canvas.
  ListCanvas(const Output& out, int channel, CanvasDrawing* over) : out_(out), channel_(channel), over_(over) {}

  void rect(const Rect& r, Color color) override {
    list().AddRectFilled(out_.top_left(r), out_.bottom_right(r), to_imgui(color));
  }

  void outline(const Rect& r, Color color, float thickness) override {
    list().AddRect(out_.top_left(r), out_.bottom_right(r), to_imgui(color), 0.0f, 0, thickness * out_.scale.y);
  }

  // A sprite without a texture shows as a plain rectangle in the tint colour.
  void image(const Rect& r, const AssetRef& sprite, Color color) override {
    if (ImTextureID t = out_.textures.sprite(sprite))
      list().AddImage(t, out_.top_left(r), out_.bottom_right(r), {0, 0}, {1, 1}, to_imgui(color));
    else
      rect(r, color);
  }

  // uv counts upwards from the bottom of the picture while the first row of pixels is its top,
  // hence the flip: the lower half, y = 0 and height = 0.5, becomes 0.5 to 1.
  void texture(const Rect& r, const Texture& texture, const Rect& uv, Color color) override {
    list().AddImage(out_.textures.texture(texture), out_.top_left(r), out_.bottom_right(r),
                    {uv.x, 1.0f - (uv.y + uv.height)}, {uv.x + uv.width, 1.0f - uv.y}, to_imgui(color));
  }

  void render_texture(const Rect& r, const RenderTexture& texture, const Rect& uv, Color color) override {
    const UiTextures::Target target = out_.textures.render_texture(texture);
    if (!target.id) return;
    // The same flip as in texture(). For a turned target both corners are then mirrored: the left
    // quarter, (0, 0) to (0.25, 1), becomes (1, 1) to (0.75, 0) and is sampled backwards on both
    // axes.
    ImVec2 from{uv.x, 1.0f - (uv.y + uv.height)}, to{uv.x + uv.width, 1.0f - uv.y};
    // Stored turned, the picture's top-left corner is the texture's far corner.
    if (target.turned_half_way) from = {1.0f - from.x, 1.0f - from.y}, to = {1.0f - to.x, 1.0f - to.y};
    list().AddImage(target.id, out_.top_left(r), out_.bottom_right(r), from, to, to_imgui(color));
  }

  void text(const Rect& r, std::string_view content, const TextStyle& style) override;

  // Measures at the output size text() draws at, then converts back to screen pixels; 1e9 stands
  // for no width limit.
  float text_width(std::string_view content, float size) override {
    const float px = size * out_.scale.y;
    return out_.metrics.CalcTextSizeA(px, 1e9f, 0.0f, content.data(), content.data() + content.size()).x /
           out_.scale.x;
  }

  void triangle(Vec2 a, Vec2 b, Vec2 c, Color color) override {
    list().AddTriangleFilled(out_.at(a), out_.at(b), out_.at(c), to_imgui(color));
  }

  // The radius follows the vertical scale alone, so a circle stays round when the two scales
  // differ.
  void circle(Vec2 centre, float radius, Color color) override {
    list().AddCircleFilled(out_.at(centre), radius * out_.scale.y, to_imgui(color));
  }

  void ring(Vec2 centre, float radius, Color color, float thickness) override {
    list().AddCircle(out_.at(centre), radius * out_.scale.y, to_imgui(color), 0, thickness * out_.scale.y);
  }

  // The upper canvas has none above it and returns itself, so asking again stays on the same
  // channel.
  CanvasDrawing& over() override { return over_ ? *over_ : *this; }

 private:
  // Selects the channel anew for each shape, because both canvases write to the same list and a
  // component may alternate between them.
  ImDrawList& list() {
    out_.list.ChannelsSetCurrent(channel_);
    return out_.list;
  }

  const Output& out_;
  int channel_;
  CanvasDrawing* over_;
};

void ListCanvas::text(const Rect& r, std::string_view content, const TextStyle& style) {
  // The negated comparison also turns away a NaN size.
  if (content.empty() || !(style.size > 0.0f) || !std::isfinite(style.size)) return;
  const float px = style.size * out_.scale.y;
  const ImFont* font = &out_.metrics;
  const float width_px = r.width * out_.scale.x;
  // Lines: the text's own breaks, then word wrap at the rectangle's width.
  std::vector<std::pair<const char*, const char*>> lines;
  const char* p = content.data();
  const char* end = content.data() + content.size();
  // The <= gives a text ending in a break its last, empty line: "a\n" makes two lines, and both
  // count in the block's height.
  while (p <= end) {
    const char* line_end = std::find(p, end, '\n');
    const char* s = p;
    do {
      const char* cut = style.wrap && width_px > 0
                            ? font->CalcWordWrapPositionA(px / font->FontSize, s, line_end, width_px)
                            : line_end;
      // Moves on even when nothing fits the width; otherwise s would stay put and the loop would
      // not end.
      if (cut == s && cut < line_end) ++cut;
      lines.emplace_back(s, cut);
      // Blanks after a cut are dropped, so a wrapped line does not start indented.
      s = cut;
      while (s < line_end && *s == ' ') ++s;
    } while (s < line_end);
    if (line_end == end) break;
    p = line_end + 1;
  }
  // Takes the alignments as three columns per row, starting at the top left: a value of 5 gives
  // column 2 and row 1, right and middle.
  const int column = static_cast<int>(style.alignment) % 3;
  const int row = static_cast<int>(style.alignment) / 3;
  const float total = px * static_cast<float>(lines.size());
  const ImVec2 tl = out_.top_left(r), br = out_.bottom_right(r);
  // Three lines of 20 pixels centred between 100 and 200 start at (100 + 200 - 60) / 2 = 120. A
  // block taller than the rectangle runs over its edges.
  float y = row == 0 ? tl.y : row == 1 ? (tl.y + br.y - total) / 2 : br.y - total;
  ImDrawList& l = list();
  for (const auto& [a, b] : lines) {
    const float w = font->CalcTextSizeA(px, 1e9f, 0.0f, a, b).x;
    const float x = column == 0 ? tl.x : column == 1 ? (tl.x + br.x - w) / 2 : br.x - w;
    add_line(l, out_, px, {x, y}, to_imgui(style.color), a, b);
    y += px;
  }
}

}  // namespace

// Scale and height are read once here, so a painter serves one pair of screen and output sizes.
// What it takes by reference has to outlive it.
UiPainter::UiPainter(App& app, ImDrawList& list, UiTextures& textures, const ImFont& metrics, GlyphAtlases& glyphs,
                     Vec2 output_size)
    : app_(app),
      list_(list),
      textures_(textures),
      metrics_(metrics),
      glyphs_(glyphs),
      scale_(output_size / app.screen().size()),
      logical_height_(app.screen().size().y) {}

void UiPainter::paint() {
  const Output out{list_, textures_, metrics_, glyphs_, scale_, logical_height_};
  for (const Canvas* layer : canvas_layers(app_)) {
    list_.ChannelsSplit(2);
    ListCanvas over(out, 1, nullptr);
    ListCanvas tree(out, 0, &over);
    paint_node(layer->node(), ui_layout(layer->node()), tree);
    list_.ChannelsMerge();
  }
}

// A node's components draw before its children, so children lie on top, and an inactive node hides
// its whole subtree. A child that starts a layer is left to the loop in paint(); following it here
// as well would draw it twice.
void UiPainter::paint_node(const Node& node, const UiLayout& layout, CanvasDrawing& canvas) {
  if (!node.active_in_hierarchy()) return;
  for (const auto& c : node.components())
    if (const auto* shown = dynamic_cast<const UiComponent*>(c.get())) shown->draw(canvas, layout);
  for (const auto& child : node.children())
    if (!starts_layer(*child)) paint_node(*child, ui_layout_under(*child, layout), canvas);
}

}  // namespace platform
