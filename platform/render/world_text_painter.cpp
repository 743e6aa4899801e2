/*
 * Lays strings out as glyph quads and draws them as textured triangles. Layout walks the UTF-8
 * text line by line with the ImGui font's metrics. For each text, the painter splits the quads
 * into triangles, uploads them into one reused vertex buffer and draws them with that text's world
 * matrix and colour. Constructor, destructor and draw all make GL calls, so each needs the GL
 * context to be current.
 */
#include "platform/render/world_text_painter.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/shaders.h"
#include "platform/render/world_text.h"

namespace platform {

namespace {

// A code point above ImGui's limit is not cast to ImWchar, which could cut it down to a different
// character. The font must have a FallbackGlyph, since it is dereferenced whenever no glyph is
// found.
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
    // Skipping '\r' keeps "\r\n" text from showing an extra glyph at the line's end and from
    // widening the line, which would shift its centring.
    if (c == '\r') continue;
    const ImFontGlyph& g = glyph_of(font, c);
    f(g, pen);
    pen += g.AdvanceX;
  }
  return pen;
}

}  // namespace

std::vector<GlyphQuad> lay_out_world_text(const ImFont& font, std::string_view text, float line_height) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t stop = text.find('\n', start);
    // Empty text still gives one empty line, and "a\n" gives two, so a trailing newline raises the
    // visible text by half a line.
    lines.push_back(text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start));
    if (stop == std::string_view::npos) break;
    start = stop + 1;
  }
  // Font pixels (y down from the block's top) to the text's plane (y up from its centre).
  const float unit = line_height / font.FontSize;
  // With FontSize 20 and two lines this is 20, so the tops lie at -20 and 0; at a line height of
  // 0.1 the first line spans y 0.1 down to 0.
  const float half_block = font.FontSize * static_cast<float>(lines.size()) / 2.0f;
  std::vector<GlyphQuad> quads;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // This pass only measures: the full width must be known before the first glyph can be placed.
    const float width = each_glyph(font, lines[i], [](const ImFontGlyph&, float) {});
    const float top = font.FontSize * static_cast<float>(i) - half_block;
    each_glyph(font, lines[i], [&](const ImFontGlyph& g, float pen) {
      if (!g.Visible) return;
      const float x0 = pen + g.X0 - width / 2.0f, x1 = pen + g.X1 - width / 2.0f;
      // Flipping y makes the glyph's lower edge Y1 the minimum, so V1 goes with it; otherwise the
      // glyphs would be upside down.
      quads.push_back(
          {{x0 * unit, -(top + g.Y1) * unit}, {x1 * unit, -(top + g.Y0) * unit}, {g.U0, g.V1}, {g.U1, g.V0}});
    });
  }
  return quads;
}

WorldTextPainter::WorldTextPainter() {
  program_ = build_program("world text", kWorldTextVertex, kWorldTextFragment);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  // The uv offset is the size of the position before it, so a change to Vertex's fields must be
  // matched here.
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(sizeof(Vec3)));
  glBindVertexArray(0);
}

WorldTextPainter::~WorldTextPainter() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void WorldTextPainter::draw(const std::vector<RenderList::Text>& texts, unsigned culling_mask,
                            const Mat4& view_projection, const ImFont& font, GLuint atlas) {
  glUseProgram(program_);
  glUniformMatrix4fv(glGetUniformLocation(program_, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
  glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one; with GL_SRC_ALPHA the source alpha would be multiplied
  // by itself.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const RenderList::Text& t : texts) {
    if (!(culling_mask & (1u << t.layer))) continue;
    vertices_.clear();
    for (const GlyphQuad& q : lay_out_world_text(font, t.text->text(), t.text->font_size)) {
      const Vertex a{{q.min.x, q.min.y, 0}, q.uv_min}, b{{q.max.x, q.min.y, 0}, {q.uv_max.x, q.uv_min.y}},
          c{{q.max.x, q.max.y, 0}, q.uv_max}, d{{q.min.x, q.max.y, 0}, {q.uv_min.x, q.uv_max.y}};
      vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
    }
    if (vertices_.empty()) continue;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glUniformMatrix4fv(glGetUniformLocation(program_, "u_model"), 1, GL_FALSE, glm::value_ptr(t.world));
    const Color c = t.text->color;
    glUniform4f(glGetUniformLocation(program_, "u_color"), c.r, c.g, c.b, c.a);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  }
  // Must be restored: the depth mask also governs glClear, so a later depth clear would do
  // nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace platform
