#pragma once
// The base of the components of a UI tree that show something: graphics and widgets. The painter
// walks a canvas layer's tree and lets each of them draw itself at its node's place.

#include "platform/core/component.h"

namespace platform {

class CanvasDrawing;
class Graphic;
struct UiLayout;

class UiComponent : public Component {
 public:
  // Draws it at `layout`, its node's place: the rectangle and the screen pixels per layout unit.
  // The components of a node draw in their order on the node, before the node's children.
  virtual void draw(CanvasDrawing& /*canvas*/, const UiLayout& /*layout*/) const {}
  // Whether a graphic that this widget shows only in some states is to be shown now.
  virtual bool shows(const Graphic& /*graphic*/) const { return true; }
};

}  // namespace platform
