/*
 * Computes where UI nodes lie on the screen from anchors, pivots, sizes and scales. ui_layout()
 * climbs from a node to its root canvas, or to the bare screen if there is none, and
 * ui_layout_under() applies one node's step on the way back down. Nothing is cached, so a changed
 * field counts at the next call; walks down a tree should pass the parent's layout on.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/ui/canvas.h"

namespace platform {

namespace {

// The rectangle of the screen, as the space above the UI's trees: origin at its bottom-left corner.
UiLayout screen_layout(const App& app) {
  UiLayout l;
  l.max = const_cast<App&>(app).screen().size();
  return l;
}

const Canvas* root_canvas(const Node& node) {
  const auto* canvas = node.get_component<Canvas>();
  return canvas && canvas->root() ? canvas : nullptr;
}

UiLayout parent_layout(const Node& node) {
  return node.parent() ? ui_layout(*node.parent()) : screen_layout(node.app());
}

}  // namespace

UiLayout ui_layout_under(const Node& node, const UiLayout& parent) {
  if (const Canvas* canvas = root_canvas(node)) return canvas->root_layout();
  const auto* rt = node.get_component<RectTransform>();
  // The parent's layout is passed on whole, so the local scale of such a node has no effect.
  if (!rt) return parent;
  const Vec2 psize = parent.max - parent.min;
  const Vec2 anchor_lo = parent.min + rt->anchor_min * psize;
  const Vec2 anchor_hi = parent.min + rt->anchor_max * psize;
  const Vec2 size = (anchor_hi - anchor_lo) + rt->size_delta;
  // For a parent 1000 wide with both anchors and the pivot at 0.5, position 20 and size delta 100,
  // the pivot lands at 520 and the rectangle runs from -50 to 50 around it: 470 to 570 in the
  // parent.
  const Vec2 pivot_at = anchor_lo + (anchor_hi - anchor_lo) * rt->pivot + rt->anchored_position;
  const Vec3 s = node.transform().local_scale();
  UiLayout l;
  l.frame.origin = parent.frame.to_screen(pivot_at);
  l.frame.scale = parent.frame.scale * Vec2(s.x, s.y);
  l.min = -rt->pivot * size;
  l.max = (Vec2(1.0f) - rt->pivot) * size;
  return l;
}

Rect UiLayout::screen_rect() const {
  const Vec2 a = frame.to_screen(min), b = frame.to_screen(max);
  // A negative scale swaps the corners; sorting them keeps width and height from going negative.
  const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UiLayout ui_layout(const Node& node) {
  if (const Canvas* canvas = root_canvas(node)) return canvas->root_layout();
  return ui_layout_under(node, parent_layout(node));
}

Vec2 RectTransform::rect_size() const {
  const UiLayout l = ui_layout(node());
  return l.max - l.min;
}

void RectTransform::set_size(Vec2 size) {
  const UiLayout parent = parent_layout(node());
  const Vec2 psize = parent.max - parent.min;
  // The anchors' span already gives part of the size: in a parent 1000 wide with anchors 0 and 1,
  // a width of 900 needs a delta of -100. A later change of the parent's size changes this one too
  // when the anchors differ.
  size_delta = size - (anchor_max - anchor_min) * psize;
}

Rect RectTransform::screen_rect() const { return ui_layout(node()).screen_rect(); }

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchor_min);
  t.field("anchorMax", &RectTransform::anchor_max);
  t.field("pivot", &RectTransform::pivot);
  t.field("anchoredPosition", &RectTransform::anchored_position);
  t.field("sizeDelta", &RectTransform::size_delta);
}

namespace {
const Registration<RectTransform> registration("RectTransform", &RectTransform::describe);
}

}  // namespace platform
