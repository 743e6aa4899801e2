#pragma once
// The layout of a UI node inside its parent's rectangle: anchors (fractions of the parent,
// (0, 0) bottom-left, (1, 1) top-right), a pivot, an anchored position (the pivot's offset from
// its anchor reference point) and a size delta (added to the anchors' span), all in layout units.
// A root canvas covers the screen, its layout units scaled from its reference resolution to screen
// pixels; a nested canvas is laid out as any other node. The node's local scale (x, y) scales
// the rectangle about its pivot, children included, so a node scaled to zero has no area on the
// screen.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

template <class T>
class TypeBuilder;

// Maps a node's own layout space (origin at its pivot) to screen pixels.
struct UiFrame {
  Vec2 origin{0.0f};
  Vec2 scale{1.0f};
  Vec2 to_screen(Vec2 local) const { return origin + scale * local; }
};

class RectTransform : public Component {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchored_position{0.0f};
  Vec2 size_delta{100.0f, 100.0f};

  // Size in the parent's layout units (before any scale).
  Vec2 rect_size() const;
  // Sets the size delta so that the rectangle has this size.
  void set_size(Vec2 size);
  // The node's rectangle on the screen.
  Rect screen_rect() const;

  static void describe(TypeBuilder<RectTransform>& type);
};

// The layout of a node (with or without a RectTransform): its frame and its rectangle in its own
// layout space. A node without one takes its parent's rectangle; the screen, unscaled, stands
// above every root canvas.
struct UiLayout {
  UiFrame frame;
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  Rect screen_rect() const;
};
UiLayout ui_layout(const Node& node);
// The same, given the layout of the node's parent (for walks down a UI tree).
UiLayout ui_layout_under(const Node& node, const UiLayout& parent);

}  // namespace platform
