#include "platform/render/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/app.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace platform {

ImU32 to_imgui(Color c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

namespace {

Color times(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void find_canvases(const Node& node, std::vector<const Node*>& out) {
  if (!node.active_in_hierarchy()) return;
  if (node.get_component<Canvas>()) {
    out.push_back(&node);
    return;
  }
  for (const auto& child : node.children()) find_canvases(*child, out);
}

}  // namespace

UiPainter::UiPainter(App& app, ImDrawList& list, UiTextures& textures, const std::vector<ImFont*>& fonts,
                     Vec2 output_size)
    : app_(app),
      list_(list),
      textures_(textures),
      fonts_(fonts),
      scale_(output_size / app.screen().size()),
      logical_height_(app.screen().size().y) {}

ImVec2 UiPainter::top_left(const Rect& r) const {
  return {r.x * scale_.x, (logical_height_ - (r.y + r.height)) * scale_.y};
}

ImVec2 UiPainter::bottom_right(const Rect& r) const {
  return {(r.x + r.width) * scale_.x, (logical_height_ - r.y) * scale_.y};
}

ImFont* UiPainter::font_for(float pixels) const {
  for (ImFont* f : fonts_)
    if (f->FontSize >= pixels) return f;
  return fonts_.back();
}

void UiPainter::paint() {
  std::vector<const Node*> canvases;
  for (const Scene* s : {&app_.scenes().current(), &app_.scenes().persistent()})
    for (const auto& root : s->roots()) find_canvases(*root, canvases);
  std::stable_sort(canvases.begin(), canvases.end(), [](const Node* a, const Node* b) {
    return a->get_component<Canvas>()->sort_order < b->get_component<Canvas>()->sort_order;
  });
  for (const Node* canvas : canvases) {
    hidden_.clear();
    open_lists_.clear();
    paint_node(*canvas, ui_layout(*canvas));
    for (const Dropdown* d : open_lists_) paint_list(*d);
  }
}

void UiPainter::paint_node(const Node& node, const UiLayout& layout) {
  if (!node.active_in_hierarchy()) return;
  const Rect rect = layout.screen_rect();
  for (const auto& c : node.components()) {
    if (auto* toggle = dynamic_cast<const Toggle*>(c.get()); toggle && !toggle->is_on() && toggle->graphic())
      hidden_.insert(toggle->graphic());
    if (auto* field = dynamic_cast<const InputField*>(c.get()); field && field->placeholder() &&
                                                                (!field->text().empty() || field->focused()))
      hidden_.insert(field->placeholder());
  }
  for (const auto& c : node.components())
    if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && !hidden_.count(g)) paint_graphic(*g, rect);
  paint_extras(node, rect);
  for (const auto& child : node.children()) paint_node(*child, ui_layout_under(*child, layout));
}

void UiPainter::paint_graphic(const Graphic& graphic, const Rect& rect) {
  if (rect.width <= 0.0f || rect.height <= 0.0f) return;
  Color color = graphic.color();
  if (const Selectable* pressed = app_.ui().pressed(); pressed && pressed->target_graphic() == &graphic)
    color = times(color, 0.8f);
  if (auto* text_widget = dynamic_cast<const Text*>(&graphic)) {
    text(text_widget->text(), rect, text_widget->font_size(), color, text_widget->alignment(), text_widget->wrap());
    return;
  }
  ImTextureID texture = textures_.white;
  ImVec2 uv0{0, 0}, uv1{1, 1};
  if (auto* image = dynamic_cast<const Image*>(&graphic); image && !image->sprite().empty()) {
    if (ImTextureID t = textures_.sprite(image->sprite())) texture = t;
  } else if (auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
    if (raw->texture() && raw->texture()->width > 0) texture = textures_.texture(*raw->texture());
    const Rect uv = raw->uv_rect();
    uv0 = {uv.x, 1.0f - (uv.y + uv.height)};
    uv1 = {uv.x + uv.width, 1.0f - uv.y};
  }
  if (texture == textures_.white) {
    list_.AddRectFilled(top_left(rect), bottom_right(rect), to_imgui(color));
  } else {
    list_.AddImage(texture, top_left(rect), bottom_right(rect), uv0, uv1, to_imgui(color));
  }
}

void UiPainter::paint_extras(const Node& node, const Rect& rect) {
  for (const auto& c : node.components()) {
    if (auto* slider = dynamic_cast<const Slider*>(c.get()); slider && !slider->handle_rect()) {
      const float t = slider->normalized_value();
      const Rect track{rect.x, rect.y + rect.height * 0.4f, rect.width, rect.height * 0.2f};
      list_.AddRectFilled(top_left(track), bottom_right(track), IM_COL32(150, 150, 150, 255));
      const Rect filled{track.x, track.y, track.width * t, track.height};
      list_.AddRectFilled(top_left(filled), bottom_right(filled), IM_COL32(40, 110, 220, 255));
      const ImVec2 centre{(rect.x + rect.width * t) * scale_.x, (logical_height_ - (rect.y + rect.height / 2)) * scale_.y};
      list_.AddCircleFilled(centre, rect.height * 0.45f * scale_.y, IM_COL32(250, 250, 250, 255));
      list_.AddCircle(centre, rect.height * 0.45f * scale_.y, IM_COL32(60, 60, 60, 255), 0, 2.0f);
    }
    if (auto* dropdown = dynamic_cast<const Dropdown*>(c.get())) {
      const float s = rect.height * 0.22f;
      const ImVec2 tip{(rect.x + rect.width - rect.height * 0.5f) * scale_.x,
                       (logical_height_ - (rect.y + rect.height * 0.5f) + s * 0.5f) * scale_.y};
      list_.AddTriangleFilled({tip.x - s * scale_.x, tip.y - s * scale_.y}, {tip.x + s * scale_.x, tip.y - s * scale_.y},
                              tip, IM_COL32(60, 60, 60, 255));
      if (dropdown->expanded()) open_lists_.push_back(dropdown);
    }
    if (auto* field = dynamic_cast<const InputField*>(c.get())) {
      const float pad = rect.height * 0.15f;
      const Rect inner{rect.x + pad, rect.y, rect.width - 2 * pad, rect.height};
      if (!field->text_component())
        text(field->text(), inner, rect.height * 0.5f, {0.1f, 0.1f, 0.1f, 1.0f}, TextAnchor::middle_left, false);
      if (field->focused()) {
        float x = inner.x;
        if (const Text* shown = field->text_component()) {
          const float px = shown->font_size() * scale_.y;
          x = ui_layout(shown->node()).screen_rect().x + font_for(px)->CalcTextSizeA(px, 1e9f, 0.0f, shown->text().c_str()).x / scale_.x;
        } else {
          const float px = rect.height * 0.5f * scale_.y;
          x += font_for(px)->CalcTextSizeA(px, 1e9f, 0.0f, field->text().c_str()).x / scale_.x;
        }
        const Rect caret{x + 2.0f, rect.y + rect.height * 0.2f, 3.0f, rect.height * 0.6f};
        list_.AddRectFilled(top_left(caret), bottom_right(caret), IM_COL32(20, 20, 20, 255));
      }
    }
  }
}

void UiPainter::paint_list(const Dropdown& dropdown) {
  for (int i = 0; i < dropdown.option_count(); ++i) {
    const Rect r = dropdown.item_rect(i);
    list_.AddRectFilled(top_left(r), bottom_right(r),
                        i == dropdown.value() ? IM_COL32(210, 225, 250, 255) : IM_COL32(255, 255, 255, 255));
    list_.AddRect(top_left(r), bottom_right(r), IM_COL32(180, 180, 180, 255));
    const Rect inner{r.x + r.height * 0.3f, r.y, r.width - r.height * 0.6f, r.height};
    text(dropdown.options()[static_cast<std::size_t>(i)], inner, r.height * 0.45f, {0.1f, 0.1f, 0.1f, 1.0f},
         TextAnchor::middle_left, false);
  }
}

void UiPainter::text(std::string_view content, const Rect& rect, float size, Color color, TextAnchor alignment,
                     bool wrap) {
  if (content.empty() || size <= 0.0f) return;
  const float px = size * scale_.y;
  ImFont* font = font_for(px);
  const float width_px = rect.width * scale_.x;
  // Lines: the text's own breaks, then word wrap at the rectangle's width.
  std::vector<std::pair<const char*, const char*>> lines;
  const char* p = content.data();
  const char* end = content.data() + content.size();
  while (p <= end) {
    const char* line_end = std::find(p, end, '\n');
    const char* s = p;
    do {
      const char* cut = wrap && width_px > 0 ? font->CalcWordWrapPositionA(px / font->FontSize, s, line_end, width_px)
                                             : line_end;
      if (cut == s && cut < line_end) ++cut;
      lines.emplace_back(s, cut);
      s = cut;
      while (s < line_end && *s == ' ') ++s;
    } while (s < line_end);
    if (line_end == end) break;
    p = line_end + 1;
  }
  const int column = static_cast<int>(alignment) % 3;
  const int row = static_cast<int>(alignment) / 3;
  const float total = px * static_cast<float>(lines.size());
  const ImVec2 tl = top_left(rect), br = bottom_right(rect);
  float y = row == 0 ? tl.y : row == 1 ? (tl.y + br.y - total) / 2 : br.y - total;
  for (const auto& [a, b] : lines) {
    const float w = font->CalcTextSizeA(px, 1e9f, 0.0f, a, b).x;
    const float x = column == 0 ? tl.x : column == 1 ? (tl.x + br.x - w) / 2 : br.x - w;
    list_.AddText(font, px, {x, y}, to_imgui(color), a, b);
    y += px;
  }
}

}  // namespace platform
