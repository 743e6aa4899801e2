#pragma once
// Things a canvas draws: coloured rectangles, images, raw images showing a texture, texts. A
// graphic that is a raycast target stops the pointer (it is what a UI raycast hits). A graphic
// that a widget shows only in some of its states (a toggle's check mark, an input field's
// placeholder) asks that widget whether to draw itself.

#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/files/asset.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas_drawing.h"
#include "platform/ui/ui_component.h"

namespace platform {

class Camera;
template <class T>
class TypeBuilder;

class Graphic : public UiComponent {
 public:
  Color color() const { return color_; }
  void set_color(Color color) { color_ = color; }
  bool raycast_target() const { return raycast_target_; }
  void set_raycast_target(bool on) { raycast_target_ = on; }
  // The rectangle it covers on the screen.
  Rect screen_rect() const;

  // The widget that decides when it is shown (nullptr: always), and whether it is now.
  void set_shown_by(const UiComponent* widget) { shown_by_ = Handle<const UiComponent>(widget); }
  bool shown() const;
  // Its colour as drawn now: darker while the widget it is the target graphic of is pressed.
  Color shown_color() const;

  // A rectangle of its colour.
  void draw(CanvasDrawing& canvas, const UiLayout& layout) const override;

  static void describe(TypeBuilder<Graphic>& type);

 protected:
  // The rectangle to draw in, when the graphic is to be drawn at all.
  bool drawn_at(const UiLayout& layout, Rect& area) const;

  Color color_{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycast_target_ = true;

 private:
  Handle<const UiComponent> shown_by_;
};

class Image : public Graphic {
 public:
  const AssetRef& sprite() const { return sprite_; }
  void set_sprite(AssetRef sprite) { sprite_ = std::move(sprite); }

  void draw(CanvasDrawing& canvas, const UiLayout& layout) const override;
  static void describe(TypeBuilder<Image>& type);

 private:
  AssetRef sprite_;
};

// A texture, or the picture a camera renders into its target: with a `camera` it shows that
// camera's target while the camera renders (its node active), and nothing while it does not.
class RawImage : public Graphic {
 public:
  Handle<Camera> camera;
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void set_texture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  // The part of the texture shown, in 0..1 texture coordinates.
  Rect uv_rect() const { return uv_rect_; }
  void set_uv_rect(Rect uv) { uv_rect_ = uv; }

  void draw(CanvasDrawing& canvas, const UiLayout& layout) const override;
  static void describe(TypeBuilder<RawImage>& type);

 private:
  std::shared_ptr<Texture> texture_;
  Rect uv_rect_{0.0f, 0.0f, 1.0f, 1.0f};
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

  // The font size is in layout units: the text scales with its canvas and its node.
  void draw(CanvasDrawing& canvas, const UiLayout& layout) const override;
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
