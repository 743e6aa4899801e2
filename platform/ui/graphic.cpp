/*
 * Turns coloured rectangles, sprites, textures and texts into calls on a CanvasDrawing. Each
 * draw() works from the layout it is handed: drawn_at() gives the pixel rectangle and says whether
 * to go on, and shown_color() supplies the tint. Visibility and the pressed look are asked for at
 * draw time, from the widget in shown_by_ and from the UI system, so neither is stored in the
 * graphic and color_ stays as it was set.
 */
#include "platform/ui/graphic.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace platform {

template <>
struct Codec<TextAnchor> : PlainCopy<TextAnchor> {
  // Listed in the order in which TextAnchor declares its values, one name for each.
  static constexpr const char* names[] = {"upper_left",  "upper_center",  "upper_right",
                                          "middle_left", "middle_center", "middle_right",
                                          "lower_left",  "lower_center",  "lower_right"};
  static std::string kind() { return "an alignment (upper_left ... lower_right)"; }
  static void read(const Json& j, TextAnchor& out, LoadContext& c) { read_named(j, out, c, names, kind()); }
};

Rect Graphic::screen_rect() const { return ui_layout(node()).screen_rect(); }

// Without a widget to ask, the graphic counts as shown. An InputField registers itself this way
// for its placeholder.
bool Graphic::shown() const {
  const UiComponent* widget = shown_by_.try_get();
  return !widget || widget->shows(*this);
}

Color Graphic::shown_color() const {
  const Selectable* pressed = app().ui().pressed();
  if (!pressed || pressed->target_graphic() != this) return color_;
  // Only the colour channels are darkened: opaque white becomes (0.8, 0.8, 0.8) with alpha still
  // 1, so a press does not change transparency.
  constexpr float darker = 0.8f;
  return {color_.r * darker, color_.g * darker, color_.b * darker, color_.a};
}

// The area is filled in before the tests, so it is set even when the result is false. A node
// scaled to zero fails on its size, before the widget is asked.
bool Graphic::drawn_at(const UiLayout& layout, Rect& area) const {
  area = layout.screen_rect();
  return area.width > 0.0f && area.height > 0.0f && shown();
}

void Graphic::draw(CanvasDrawing& canvas, const UiLayout& layout) const {
  if (Rect area; drawn_at(layout, area)) canvas.rect(area, shown_color());
}

void Image::draw(CanvasDrawing& canvas, const UiLayout& layout) const {
  Rect area;
  if (!drawn_at(layout, area)) return;
  if (sprite_.empty())
    canvas.rect(area, shown_color());
  else
    canvas.image(area, sprite_, shown_color());
}

void RawImage::draw(CanvasDrawing& canvas, const UiLayout& layout) const {
  Rect area;
  if (!drawn_at(layout, area)) return;
  // A set camera decides alone: the return comes even when nothing was drawn, so texture_ is no
  // fallback for an inactive camera or one without a target.
  if (camera) {
    const Camera* c = camera.try_get();
    if (c && c->node().active_in_hierarchy() && c->target) canvas.render_texture(area, *c->target, uv_rect_, shown_color());
    return;
  }
  // With no texture, or one of zero width, the graphic falls back to a plain rectangle of its
  // colour.
  if (texture_ && texture_->width > 0)
    canvas.texture(area, *texture_, uv_rect_, shown_color());
  else
    canvas.rect(area, shown_color());
}

void Text::draw(CanvasDrawing& canvas, const UiLayout& layout) const {
  Rect area;
  if (!drawn_at(layout, area) || text_.empty()) return;
  canvas.text(area, text_, {font_size_ * layout.frame.scale.y, shown_color(), alignment_, wrap_});
}

void Graphic::describe(TypeBuilder<Graphic>& t) {
  t.field("color", &Graphic::color_);
  t.field("raycastTarget", &Graphic::raycast_target_);
}

void Image::describe(TypeBuilder<Image>& t) {
  t.base<Graphic>();
  t.field("sprite", &Image::sprite_);
}

void RawImage::describe(TypeBuilder<RawImage>& t) {
  t.base<Graphic>();
  t.field("uvRect", &RawImage::uv_rect_);
  t.field("camera", &RawImage::camera);
}

void Text::describe(TypeBuilder<Text>& t) {
  t.base<Graphic>();
  t.field("text", &Text::text_);
  t.field("fontSize", &Text::font_size_);
  t.field("alignment", &Text::alignment_);
  t.field("wrap", &Text::wrap_);
  t.field("font", &Text::font_);
}

namespace {
const Registration<Graphic> graphic("Graphic", &Graphic::describe);
const Registration<Image> image("Image", &Image::describe);
const Registration<RawImage> raw_image("RawImage", &RawImage::describe);
const Registration<Text> text("Text", &Text::describe);
const Registration<TextMeshText> text_mesh("TextMeshText", [](auto& t) { t.template base<Text>(); });
}  // namespace

}  // namespace platform
