/*
 * Finds what lies under a screen point by walking one canvas layer in drawing order, parents
 * before children, and then reversing what was collected. Open dropdown lists are gathered apart
 * from graphics because they are drawn over the rest of the layer and must come first.
 */
#include "platform/ui/raycaster.h"

#include "platform/core/node.h"
#include "platform/files/registration.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

void collect(const Node& node, const UiLayout& layout, Vec2 point, std::vector<UiHit>& graphics,
             std::vector<UiHit>& lists) {
  if (!node.active_in_hierarchy()) return;
  const Rect rect = layout.screen_rect();
  for (const auto& c : node.components()) {
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycast_target() && rect.contains(point))
      graphics.push_back({const_cast<Node*>(&node), node.layer(), g, -1});
    // Not tied to rect.contains(): the open list lies outside the dropdown's own rectangle.
    if (auto* d = dynamic_cast<Dropdown*>(c.get()); d && d->expanded())
      if (const int item = d->item_at(point); item >= 0)
        lists.push_back({const_cast<Node*>(&node), node.layer(), nullptr, item});
  }
  // Each child's layout is derived from the one at hand, which spares a climb to the root for
  // every node.
  for (const auto& child : node.children())
    if (!starts_layer(*child)) collect(*child, ui_layout_under(*child, layout), point, graphics, lists);
}

}  // namespace

std::vector<UiHit> UiRaycaster::raycast(Vec2 point) const {
  std::vector<UiHit> graphics, lists;
  collect(node(), ui_layout(node()), point, graphics, lists);
  std::vector<UiHit> hits(lists.rbegin(), lists.rend());
  hits.insert(hits.end(), graphics.rbegin(), graphics.rend());
  return hits;
}

namespace {
const Registration<UiRaycaster> registration("UiRaycaster");
}

}  // namespace platform
