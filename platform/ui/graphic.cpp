#include "platform/ui/graphic.h"

#include "platform/core/node.h"
#include "platform/files/registration.h"
#include "platform/ui/rect_transform.h"

namespace platform {

template <>
struct Codec<TextAnchor> : PlainCopy<TextAnchor> {
  static constexpr const char* names[] = {"upper_left",  "upper_center",  "upper_right",
                                          "middle_left", "middle_center", "middle_right",
                                          "lower_left",  "lower_center",  "lower_right"};
  static std::string kind() { return "an alignment (upper_left ... lower_right)"; }
  static void read(const Json& j, TextAnchor& out, LoadContext& c) { read_named(j, out, c, names, kind()); }
};

Rect Graphic::screen_rect() const { return ui_layout(node()).screen_rect(); }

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
