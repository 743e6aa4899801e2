/*
 * Lays out text as textured quads in its own plane and draws them into the scene. For each text on
 * a wanted layer, drawing estimates how many pixels high a line appears, lays out glyphs of about
 * that size, sorts the quads by atlas page and sends one batch per page. The layout works in
 * pixels of the glyph size and converts to world units at the end, so that size decides the
 * bitmaps and not the label's line height. The quad and vertex lists are refilled as it goes and
 * carry nothing from one text to the next.
 */
#include "platform/render/world_text_painter.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/glyph_atlas.h"
#include "platform/render/shaders.h"
#include "platform/render/world_text.h"

namespace platform {

namespace {

// Checks the range before the cast, which could otherwise cut a large value down to some other
// character where ImWchar has 16 bits. The font must have its fallback glyph set.
const ImFontGlyph& glyph_of(const ImFont& font, unsigned int c) {
  const ImFontGlyph* g = c <= IM_UNICODE_CODEPOINT_MAX ? font.FindGlyph(static_cast<ImWchar>(c)) : nullptr;
  return g ? *g : *font.FallbackGlyph;
}

// Calls f(glyph, pen x) for each character of one line, in font pixels; answers the line's width.
template <class F>
float each_glyph(const ImFont& font, std::string_view line, F&& f) {
  float pen = 0.0f;
  const char* at = line.data();
  const char* end = line.data() + line.size();
  while (at < end) {
    unsigned int c = 0;
    at += ImTextCharFromUtf8(&c, at, end);
    // Lets text with "\r\n" breaks lay out without a stray glyph or extra width.
    if (c == '\r') continue;
    const ImFontGlyph& g = glyph_of(font, c);
    f(g, pen);
    pen += g.AdvanceX;
  }
  return pen;
}

}  // namespace

std::vector<GlyphQuad> lay_out_world_text(const ImFont& metrics, GlyphAtlases& glyphs, float pixels,
                                          std::string_view text, float line_height) {
  // An empty text or a final '\n' still yields an empty line, which makes no quads but counts in
  // the block's height.
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t stop = text.find('\n', start);
    lines.push_back(text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start));
    if (stop == std::string_view::npos) break;
    start = stop + 1;
  }
  GlyphAtlases::Size& size = glyphs.at(pixels);
  // The size's pixels (y down from the block's top) to the text's plane (y up from its centre).
  const float line = size.pixels();
  // With line_height = 0.1 and a size of 20 pixels, unit is 0.005 and a glyph 10 pixels wide
  // covers 0.05 units. Dividing by the size obtained, not the one asked for, keeps the line height
  // right when the two differ.
  const float unit = line_height / line;
  const float advance = line / metrics.FontSize;
  const float half_block = line * static_cast<float>(lines.size()) / 2.0f;
  std::vector<GlyphQuad> quads;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A first pass that only measures: the line is centred on x = 0, so its width is needed before
    // any glyph can be placed.
    const float width = each_glyph(metrics, lines[i], [](const ImFontGlyph&, float) {}) * advance;
    // Two lines of 20 pixels make half_block 20; with an ascent of 16 the baselines are at -4 and
    // 16, y still pointing down.
    const float baseline = line * static_cast<float>(i) - half_block + size.ascent();
    each_glyph(metrics, lines[i], [&](const ImFontGlyph& g, float pen) {
      // Returning skips the quad only; each_glyph still moves the pen on.
      if (!g.Visible) return;
      const GlyphAtlases::Glyph& shape = glyphs.glyph(size, g.Codepoint);
      if (!shape.texture) return;
      const float x0 = pen * advance + shape.x0 - width / 2.0f, y0 = baseline + shape.y0;
      // Negating y swaps the edges: the bitmap's bottom becomes min.y, so it is paired with
      // uv_max.y and the glyph stands upright.
      quads.push_back({{x0 * unit, -(y0 + shape.height) * unit},
                       {(x0 + shape.width) * unit, -y0 * unit},
                       {shape.uv_min.x, shape.uv_max.y},
                       {shape.uv_max.x, shape.uv_min.y},
                       shape.texture});
    });
  }
  return quads;
}

// Needs a current GL context. The vertex array records the buffer bound at each
// glVertexAttribPointer call, so vbo_ has to be bound before them.
WorldTextPainter::WorldTextPainter() {
  program_ = build_program("world text", kWorldTextVertex, kWorldTextFragment);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(sizeof(Vec3)));
  glBindVertexArray(0);
}

// The context that owns these objects has to be current here too.
WorldTextPainter::~WorldTextPainter() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

namespace {

// How many pixels high a line `line_height` units high at the origin of `world` shows on the
// picture: what its glyphs are rasterised at. 0 when it is behind the camera.
float pixels_on_picture(const Mat4& world, float line_height, const Mat4& view_projection, Vec2 viewport) {
  // Projects the origin and the point one line above it and takes their distance in whatever
  // direction it runs, so a tilted label counts as well. Normalised coordinates span 2, hence half
  // the viewport: a difference of 0.1 on 1000 pixels is 50.
  const glm::vec4 a = view_projection * world * glm::vec4(0, 0, 0, 1);
  const glm::vec4 b = view_projection * world * glm::vec4(0, line_height, 0, 1);
  if (a.w <= 0.0f || b.w <= 0.0f) return 0.0f;
  const Vec2 d = (Vec2(b) / b.w - Vec2(a) / a.w) * viewport / 2.0f;
  return glm::length(d);
}

}  // namespace

// Leaves the depth test as the caller set it. On return depth writes are on and blending is off,
// whatever they were before.
void WorldTextPainter::draw(const std::vector<RenderList::Text>& texts, unsigned culling_mask,
                            const Mat4& view_projection, Vec2 viewport, const ImFont& metrics, GlyphAtlases& glyphs) {
  glUseProgram(program_);
  glUniformMatrix4fv(glGetUniformLocation(program_, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
  glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // Binding the vertex array does not bring back the GL_ARRAY_BUFFER binding, which glBufferData
  // below goes by.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnable(GL_BLEND);
  // Alpha has a source factor of its own: 0.5 drawn over 0 leaves 0.5, where GL_SRC_ALPHA would
  // leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const RenderList::Text& t : texts) {
    // A text on layer 3 is drawn when the mask has the bit of value 8; the shift needs a layer
    // below 32.
    if (!(culling_mask & (1u << t.layer))) continue;
    const float pixels = pixels_on_picture(t.world, t.text->font_size, view_projection, viewport);
    if (!(pixels >= 1.0f)) continue;  // behind the camera, under a pixel, or a degenerate matrix
    quads_ = lay_out_world_text(metrics, glyphs, pixels, t.text->text(), t.text->font_size);
    if (quads_.empty()) continue;
    glUniformMatrix4fv(glGetUniformLocation(program_, "u_model"), 1, GL_FALSE, glm::value_ptr(t.world));
    const Color c = t.text->color;
    glUniform4f(glGetUniformLocation(program_, "u_color"), c.r, c.g, c.b, c.a);
    // One draw for each atlas page the glyphs are on.
    std::stable_sort(quads_.begin(), quads_.end(), [](const GlyphQuad& a, const GlyphQuad& b) { return a.texture < b.texture; });
    // Each round draws one run of equal textures: pages 5, 5, 7 give the runs 0 to 2 and 2 to 3.
    for (std::size_t from = 0; from < quads_.size();) {
      std::size_t to = from;
      vertices_.clear();
      for (; to < quads_.size() && quads_[to].texture == quads_[from].texture; ++to) {
        const GlyphQuad& q = quads_[to];
        const Vertex a{{q.min.x, q.min.y, 0}, q.uv_min}, b{{q.max.x, q.min.y, 0}, {q.uv_max.x, q.uv_min.y}},
            c{{q.max.x, q.max.y, 0}, q.uv_max}, d{{q.min.x, q.max.y, 0}, {q.uv_min.x, q.uv_max.y}};
        // Two triangles sharing the diagonal from a to c; there is no index buffer, so a glyph
        // takes six vertices.
        vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
      }
      glBindTexture(GL_TEXTURE_2D, quads_[from].texture);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                   GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
      from = to;
    }
  }
  // Depth writes have to come back on: later meshes need them, and glClear obeys the mask too.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace platform
