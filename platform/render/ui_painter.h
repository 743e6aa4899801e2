#pragma once
// Turns the UI widget models into ImGui draw-list shapes, at exactly the rectangles the UI
// raycasts use. Positions on the draw list are output pixels, y down from the top.

#include <functional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <imgui.h>

#include "platform/core/math.h"
#include "platform/ui/graphic.h"

namespace platform {

class App;
class Dropdown;
class Node;
struct UiLayout;

struct UiTextures {
  // A GPU texture for a sprite path (0 when it cannot be loaded) and for a CPU texture.
  std::function<ImTextureID(const AssetRef&)> sprite;
  std::function<ImTextureID(const Texture&)> texture;
  // The white pixel of the font atlas, for untextured shapes.
  ImTextureID white = nullptr;
};

class UiPainter {
 public:
  UiPainter(App& app, ImDrawList& list, UiTextures& textures, const std::vector<ImFont*>& fonts,
            Vec2 output_size);

  // Every active canvas, in drawing order (lower sort order first, then tree order).
  void paint();

 private:
  void paint_node(const Node& node, const UiLayout& layout);
  void paint_graphic(const Graphic& graphic, const Rect& rect);
  void paint_extras(const Node& node, const Rect& rect);
  void paint_list(const Dropdown& dropdown);
  void text(std::string_view text, const Rect& rect, float size, Color color, TextAnchor alignment, bool wrap);

  ImVec2 top_left(const Rect& r) const;
  ImVec2 bottom_right(const Rect& r) const;
  ImFont* font_for(float pixels) const;

  App& app_;
  ImDrawList& list_;
  UiTextures& textures_;
  const std::vector<ImFont*>& fonts_;
  Vec2 scale_;
  float logical_height_;
  std::unordered_set<const Graphic*> hidden_;
  std::vector<const Dropdown*> open_lists_;
};

ImU32 to_imgui(Color c);

}  // namespace platform
