#include "platform/render/glyph_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/failure.h"
#include "platform/files/input_file.h"

namespace platform {

namespace {

constexpr float kSmallest = 4.0f;
// A blank pixel around each glyph, so that filtering never reads a neighbour's ink.
constexpr int kPadding = 1;

// Whole pixels from kSmallest to kLargest; a size that is no number is the smallest.
int step_of(float pixels) {
  if (!(pixels > kSmallest)) return static_cast<int>(kSmallest);
  return static_cast<int>(std::lround(std::min(pixels, GlyphAtlases::kLargest)));
}

float pixels_of(int step) { return static_cast<float>(step); }

// Pages hold some 30 to 100 glyphs (a screen's texts use about 60 of a size): from 256 x 256 for
// text up to 51 pixels to 2048 x 2048 above 204.
int page_side(float pixels) {
  const auto wanted = static_cast<unsigned>(std::ceil(pixels * 5.0f));
  return static_cast<int>(std::clamp(std::bit_ceil(wanted), 256u, 2048u));
}

}  // namespace

struct GlyphAtlases::Font {
  std::string bytes;
  stbtt_fontinfo info{};
  int ascent = 0;
};

GlyphAtlases::GlyphAtlases(const std::string& font_file) : font_(std::make_unique<Font>()) {
  font_->bytes = read_file(font_file);
  const auto* data = reinterpret_cast<const unsigned char*>(font_->bytes.data());
  const int offset = stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !stbtt_InitFont(&font_->info, data, offset))
    throw Failure("the font " + font_file + " is no TrueType font");
  int descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font_->info, &font_->ascent, &descent, &gap);
}

GlyphAtlases::~GlyphAtlases() {
  for (auto& [step, size] : sizes_) release(*size);
}

float GlyphAtlases::size_for(float pixels) { return pixels_of(step_of(pixels)); }

GlyphAtlases::Size& GlyphAtlases::at(float pixels) {
  const int step = step_of(pixels);
  auto& slot = sizes_[step];
  if (!slot) {
    slot = std::make_unique<Size>();
    slot->pixels_ = pixels_of(step);
    // As ImGui sizes a font: the line height is the ascent to the descent.
    slot->scale_ = stbtt_ScaleForPixelHeight(&font_->info, slot->pixels_);
    slot->ascent_ = static_cast<float>(font_->ascent) * slot->scale_;
    slot->side_ = page_side(slot->pixels_);
  }
  slot->last_drawn_ = frame_;
  return *slot;
}

const GlyphAtlases::Glyph& GlyphAtlases::glyph(Size& size, unsigned codepoint) {
  auto [it, fresh] = size.glyphs_.try_emplace(codepoint);
  Glyph& g = it->second;
  if (!fresh) return g;
  const int index = stbtt_FindGlyphIndex(&font_->info, static_cast<int>(codepoint));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&font_->info, index, size.scale_, size.scale_, &x0, &y0, &x1, &y1);
  const int w = std::min(x1 - x0, size.side_ - 2 * kPadding), h = std::min(y1 - y0, size.side_ - 2 * kPadding);
  if (w <= 0 || h <= 0) return g;
  const int cell_w = w + 2 * kPadding, cell_h = h + 2 * kPadding;
  // Shelves of glyphs, left to right and then down; a new page when the shelf below is too low.
  if (!size.pages_.empty() && size.pages_.back().x + cell_w > size.side_) {
    Size::Page& p = size.pages_.back();
    p.x = 0;
    p.y += p.shelf;
    p.shelf = 0;
  }
  if (size.pages_.empty() || size.pages_.back().y + cell_h > size.side_) {
    Size::Page page;
    glGenTextures(1, &page.texture);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    // Left unset: only the glyphs' cells, blank border included, are ever written and read.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.side_, size.side_, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // White glyphs whose alpha is their coverage, as the UI and world-text shaders read them.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    size.pages_.push_back(page);
    trim();
  }
  Size::Page& page = size.pages_.back();
  // The glyph in its cell, with the blank border around it.
  std::vector<unsigned char> cell(static_cast<std::size_t>(cell_w) * cell_h, 0);
  stbtt_MakeGlyphBitmap(&font_->info, cell.data() + kPadding * cell_w + kPadding, w, h, cell_w, size.scale_,
                        size.scale_, index);
  glBindTexture(GL_TEXTURE_2D, page.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, page.x, page.y, cell_w, cell_h, GL_RED, GL_UNSIGNED_BYTE, cell.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const float side = static_cast<float>(size.side_);
  g.texture = page.texture;
  g.x0 = static_cast<float>(x0);
  g.y0 = static_cast<float>(y0);
  g.width = static_cast<float>(w);
  g.height = static_cast<float>(h);
  g.uv_min = {static_cast<float>(page.x + kPadding) / side, static_cast<float>(page.y + kPadding) / side};
  g.uv_max = {static_cast<float>(page.x + kPadding + w) / side, static_cast<float>(page.y + kPadding + h) / side};
  page.x += cell_w;
  page.shelf = std::max(page.shelf, cell_h);
  return g;
}

void GlyphAtlases::begin_frame() {
  ++frame_;
  for (auto it = sizes_.begin(); it != sizes_.end();) {
    if (frame_ - it->second->last_drawn_ > kIdleFrames) {
      release(*it->second);
      it = sizes_.erase(it);
    } else {
      ++it;
    }
  }
  trim();
}

void GlyphAtlases::trim() {
  while (bytes() > kBudgetBytes) {
    auto oldest = std::min_element(sizes_.begin(), sizes_.end(), [](const auto& a, const auto& b) {
      return a.second->last_drawn_ < b.second->last_drawn_;
    });
    // What this frame draws stays: its draws may still be waiting for their pages.
    if (oldest == sizes_.end() || oldest->second->last_drawn_ == frame_) return;
    release(*oldest->second);
    sizes_.erase(oldest);
  }
}

std::vector<float> GlyphAtlases::sizes() const {
  std::vector<float> out;
  for (const auto& [step, size] : sizes_) out.push_back(size->pixels_);
  return out;
}

std::size_t GlyphAtlases::bytes_of(const Size& size) const {
  return size.pages_.size() * static_cast<std::size_t>(size.side_) * static_cast<std::size_t>(size.side_);
}

std::size_t GlyphAtlases::bytes() const {
  std::size_t total = 0;
  for (const auto& [step, size] : sizes_) total += bytes_of(*size);
  return total;
}

void GlyphAtlases::release(Size& size) {
  for (Size::Page& page : size.pages_) glDeleteTextures(1, &page.texture);
  size.pages_.clear();
  size.glyphs_.clear();
}

}  // namespace platform
