#pragma once
// The UI font's glyphs, rasterised at the pixel size they are drawn at (stb_truetype), each size in
// atlas pages of its own that are filled on demand: a glyph is rasterised the first time it is
// drawn at that size. Sizes are whole pixels: a text drawn 41.3 pixels high is laid out at 41.3
// pixels and its glyphs are the 41-pixel bitmaps drawn one texel to one pixel on whole pixels, so
// each edge is the rasteriser's own, one pixel wide, at every size. (An atlas of a few fixed sizes
// enlarges the glyphs above its largest one and blurs them; filtering a bitmap by even a few per
// cent spreads its edges over two pixels.) A coverage atlas per size, rather than one
// distance-field atlas, keeps small text (the 720 x 1280 phone's) exactly as the rasteriser
// covers it, and needs no shader of its own.
//
// Memory stays bounded: at the start of a frame a size not drawn for `kIdleFrames` frames is let go,
// and whenever the pages held are over `kBudgetBytes` (at the start of a frame and when a page is
// added), the least recently drawn sizes not drawn in this frame are let go, so the pages hold at
// most the budget or what one frame draws. A size drawn again is rasterised again. Needs the
// renderer's OpenGL context current.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl.h"

namespace platform {

class GlyphAtlases {
 public:
  static constexpr std::uint64_t kIdleFrames = 600;
  static constexpr std::size_t kBudgetBytes = 24u << 20;
  // Larger text is drawn enlarged from this size.
  static constexpr float kLargest = 512.0f;

  struct Glyph {
    // 0 for a glyph with nothing to draw (a blank).
    GLuint texture = 0;
    // The bitmap's top left from the pen on the baseline (y down) and its size, in the size's pixels.
    float x0 = 0, y0 = 0, width = 0, height = 0;
    // The bitmap's top left and bottom right in its page.
    Vec2 uv_min, uv_max;
  };

  // The glyphs of one size.
  class Size {
   public:
    // The size the glyphs are rasterised at: the line height in pixels.
    float pixels() const { return pixels_; }
    // From a line's top to its baseline, in the size's pixels.
    float ascent() const { return ascent_; }

   private:
    friend class GlyphAtlases;
    struct Page {
      GLuint texture = 0;
      int x = 0, y = 0, shelf = 0;
    };
    float pixels_ = 0, scale_ = 0, ascent_ = 0;
    int side_ = 0;
    std::uint64_t last_drawn_ = 0;
    std::vector<Page> pages_;
    std::unordered_map<unsigned, Glyph> glyphs_;
  };

  // Reads the TrueType file; Failure when it cannot be read or is no font.
  explicit GlyphAtlases(const std::string& font_file);
  ~GlyphAtlases();
  GlyphAtlases(const GlyphAtlases&) = delete;
  GlyphAtlases& operator=(const GlyphAtlases&) = delete;

  // The size glyphs drawn `pixels` high are rasterised at: the nearest whole pixel, from 4 to
  // kLargest.
  static float size_for(float pixels);
  // The glyphs for text drawn `pixels` high, made when missing; counts as drawn in this frame.
  Size& at(float pixels);
  // One glyph of `size` by code point (the font's missing-glyph box when it has none), rasterised
  // into a page when it is first asked for.
  const Glyph& glyph(Size& size, unsigned codepoint);
  // A new frame: lets go of the sizes not drawn for a while and of the least recently drawn while
  // over the budget. What a frame draws stays until the next one begins.
  void begin_frame();

  // The sizes held, smallest first, and the bytes of their pages.
  std::vector<float> sizes() const;
  std::size_t bytes() const;

 private:
  // Lets go of the least recently drawn sizes, not those of this frame, while over the budget.
  void trim();
  void release(Size& size);
  std::size_t bytes_of(const Size& size) const;

  struct Font;
  std::unique_ptr<Font> font_;
  std::uint64_t frame_ = 1;
  // By whole pixels.
  std::map<int, std::unique_ptr<Size>> sizes_;
};

}  // namespace platform
