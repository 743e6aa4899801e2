#pragma once
// A canvas: the root of a UI tree drawn over the scene, covering the screen. Canvases with a
// higher sort order are drawn over (and hit before) the others; equal ones in tree order.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

template <class T>
class TypeBuilder;

class Canvas : public Component {
 public:
  int sort_order = 0;

  // The canvas's rectangle in screen pixels: the whole screen.
  Rect pixel_rect() const;

  static void describe(TypeBuilder<Canvas>& type);
};

}  // namespace platform
