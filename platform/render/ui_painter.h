#pragma once
// Paints the canvas layers onto an ImGui draw list: each UI component describes what it draws
// (platform/ui/canvas_drawing.h) at exactly the rectangle the UI raycasts use, and the painter
// turns those calls into draw-list shapes. Positions on the draw list are output pixels, y down
// from the top.

#include <functional>
#include <vector>

#include <imgui.h>

#include "platform/core/math.h"
#include "platform/files/asset.h"
#include "platform/render/texture.h"

namespace platform {

class App;
class CanvasDrawing;
class GlyphAtlases;
class RenderTexture;
class Node;
struct UiLayout;

struct UiTextures {
  // A GPU texture for a sprite path (0 when it cannot be loaded) and for a CPU texture.
  std::function<ImTextureID(const AssetRef&)> sprite;
  std::function<ImTextureID(const Texture&)> texture;
  // A camera target's colour texture (nullptr when it has not been drawn), and whether its rows
  // are stored turned half way round (from the bottom of the picture up, each from right to left).
  struct Target {
    ImTextureID id = nullptr;
    bool turned_half_way = false;
  };
  std::function<Target(const RenderTexture&)> render_texture;
  // The white pixel of the font atlas, for untextured shapes.
  ImTextureID white = nullptr;
};

class UiPainter {
 public:
  // Texts are measured and wrapped with `metrics` (its advances scaled to each size) and drawn
  // with the glyphs of `glyphs` at the size they are drawn at.
  UiPainter(App& app, ImDrawList& list, UiTextures& textures, const ImFont& metrics, GlyphAtlases& glyphs,
            Vec2 output_size);

  // Every active canvas layer, in drawing order (`canvas_layers`).
  void paint();

 private:
  void paint_node(const Node& node, const UiLayout& layout, CanvasDrawing& canvas);

  App& app_;
  ImDrawList& list_;
  UiTextures& textures_;
  const ImFont& metrics_;
  GlyphAtlases& glyphs_;
  Vec2 scale_;
  float logical_height_;
};

ImU32 to_imgui(Color c);

}  // namespace platform
