#pragma once
// Things a canvas draws: coloured images, raw images showing a texture, texts. A graphic that is
// a raycast target stops the pointer (it is what a UI raycast hits).

#include <memory>
#include <string>

#include "platform/files/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace platform {

template <class T>
class TypeBuilder;

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void set_color(Color color) { color_ = color; }
  bool raycast_target() const { return raycast_target_; }
  void set_raycast_target(bool on) { raycast_target_ = on; }
  // The rectangle it covers on the screen.
  Rect screen_rect() const;

  static void describe(TypeBuilder<Graphic>& type);

 protected:
  Color color_{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycast_target_ = true;
};

class Image : public Graphic {
 public:
  const AssetRef& sprite() const { return sprite_; }
  void set_sprite(AssetRef sprite) { sprite_ = std::move(sprite); }

  static void describe(TypeBuilder<Image>& type);

 private:
  AssetRef sprite_;
};

class RawImage : public Graphic {
 public:
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void set_texture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  // The part of the texture shown, in 0..1 texture coordinates.
  Rect uv_rect() const { return uv_rect_; }
  void set_uv_rect(Rect uv) { uv_rect_ = uv; }

  static void describe(TypeBuilder<RawImage>& type);

 private:
  std::shared_ptr<Texture> texture_;
  Rect uv_rect_{0.0f, 0.0f, 1.0f, 1.0f};
};

enum class TextAnchor {
  upper_left, upper_center, upper_right,
  middle_left, middle_center, middle_right,
  lower_left, lower_center, lower_right
};

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void set_text(std::string text) { text_ = std::move(text); }
  float font_size() const { return font_size_; }
  void set_font_size(float size) { font_size_ = size; }
  TextAnchor alignment() const { return alignment_; }
  void set_alignment(TextAnchor a) { alignment_ = a; }
  bool wrap() const { return wrap_; }
  // A TTF font under resources/; the platform's default font when empty.
  const AssetRef& font() const { return font_; }

  static void describe(TypeBuilder<Text>& type);

 protected:
  std::string text_;
  float font_size_ = 40.0f;
  TextAnchor alignment_ = TextAnchor::upper_left;
  bool wrap_ = true;
  AssetRef font_;
};

// The text-mesh package's text: the same widget under its own type.
class TextMeshText : public Text {};

}  // namespace platform
