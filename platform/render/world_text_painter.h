#pragma once
// Draws a camera's world texts (platform/render/world_text.h): each laid out with the UI font's
// glyphs in its node's x-y plane and drawn as quads of the glyph atlas of the size its lines are
// seen at on the picture (platform/render/glyph_atlas.h), blended over what is
// already drawn, depth-tested against the meshes but writing no depth, so that labels do not hide
// one another.

#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl.h"
#include "platform/render/render_list.h"

struct ImFont;

namespace platform {

class GlyphAtlases;

// One glyph of a laid-out text: its corners in the text's plane (x right, y up), in the atlas and
// the atlas page.
struct GlyphQuad {
  Vec2 min, max;
  Vec2 uv_min, uv_max;
  GLuint texture = 0;
};

// The glyphs of `text` with lines `line_height` units high, the block centred on the origin and
// each line centred on x = 0, advanced by `metrics` and drawn with the glyphs of `glyphs` at
// `pixels`. Characters the font lacks show as its fallback glyph.
std::vector<GlyphQuad> lay_out_world_text(const ImFont& metrics, GlyphAtlases& glyphs, float pixels,
                                          std::string_view text, float line_height);

class WorldTextPainter {
 public:
  WorldTextPainter();
  ~WorldTextPainter();
  WorldTextPainter(const WorldTextPainter&) = delete;
  WorldTextPainter& operator=(const WorldTextPainter&) = delete;

  // The texts on the layers of `culling_mask`, in the order given, on a picture of `viewport`
  // pixels.
  void draw(const std::vector<RenderList::Text>& texts, unsigned culling_mask, const Mat4& view_projection,
            Vec2 viewport, const ImFont& metrics, GlyphAtlases& glyphs);

 private:
  struct Vertex {
    Vec3 position;
    Vec2 uv;
  };
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<GlyphQuad> quads_;
};

}  // namespace platform
