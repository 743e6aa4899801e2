#pragma once
// What UI components draw: shapes, pictures and text in screen pixels (origin bottom-left, y up),
// handed to a sink that a renderer implements. Widgets describe themselves through it, so a new
// widget needs no change in any renderer.

#include <string_view>

#include "platform/core/math.h"
#include "platform/files/asset.h"

namespace platform {

class RenderTexture;
class Texture;

enum class TextAnchor {
  upper_left, upper_center, upper_right,
  middle_left, middle_center, middle_right,
  lower_left, lower_center, lower_right
};

// A colour from 8-bit channels.
constexpr Color rgb8(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

struct TextStyle {
  // Line height in screen pixels.
  float size = 0.0f;
  Color color;
  TextAnchor alignment = TextAnchor::upper_left;
  // Breaks lines between words at the rectangle's width.
  bool wrap = false;
};

class CanvasDrawing {
 public:
  virtual ~CanvasDrawing() = default;

  virtual void rect(const Rect& area, Color color) = 0;
  // The edges of a rectangle, `thickness` pixels wide.
  virtual void outline(const Rect& area, Color color, float thickness) = 0;
  // A sprite stretched over the rectangle and tinted; a plain rectangle of the colour when the
  // sprite cannot be shown.
  virtual void image(const Rect& area, const AssetRef& sprite, Color color) = 0;
  // The part `uv` (0..1, origin bottom-left) of a texture stretched over the rectangle and tinted.
  virtual void texture(const Rect& area, const Texture& texture, const Rect& uv, Color color) = 0;
  // The same for what a camera rendered into its target this frame (its rows from the top, as
  // a texture's); nothing when the renderer has not drawn it.
  virtual void render_texture(const Rect& area, const RenderTexture& texture, const Rect& uv, Color color) = 0;
  // Text inside the rectangle, its own line breaks kept; lines that do not fit run over.
  virtual void text(const Rect& area, std::string_view text, const TextStyle& style) = 0;
  // How wide a line of text is, in screen pixels, at `size` pixels.
  virtual float text_width(std::string_view text, float size) = 0;
  virtual void triangle(Vec2 a, Vec2 b, Vec2 c, Color color) = 0;
  virtual void circle(Vec2 centre, float radius, Color color) = 0;
  // A circle's edge, `thickness` pixels wide.
  virtual void ring(Vec2 centre, float radius, Color color, float thickness) = 0;

  // A sink whose shapes come over everything else of the same canvas layer (an open list).
  virtual CanvasDrawing& over() = 0;
};

}  // namespace platform
