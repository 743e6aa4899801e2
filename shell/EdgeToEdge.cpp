#include "shell/EdgeToEdge.h"

#include <cmath>

#include "platform/core/app.h"
#include "platform/core/node.h"
#include "platform/files/registration.h"

namespace {
// How near a side of the parent must be to the safe area's to count as lying on it, in pixels.
constexpr float kOnTheEdge = 0.5f;
}  // namespace

void EdgeToEdge::Reach() {
  if (!_rectTransform) return;
  if (colourFrom) {
    if (auto* own = node().get_component<platform::Image>()) own->set_color(colourFrom->color());
  }
  const platform::Node* parent = node().parent();
  if (!parent) return;
  const platform::Rect p = platform::ui_layout(*parent).screen_rect();
  // A parent without an area (a panel hidden by its scale) gives no fractions: keep the last ones.
  if (!(p.width > 0.0f) || !(p.height > 0.0f)) return;
  const platform::Screen& screen = app().screen();
  const platform::Rect safe = screen.safe_area();
  const platform::Vec2 size = screen.size();
  const auto on = [](float a, float b) { return std::abs(a - b) <= kOnTheEdge; };
  platform::Vec2 lo{p.x, p.y}, hi{p.x + p.width, p.y + p.height};
  if (on(lo.x, safe.x)) lo.x = std::min(lo.x, 0.0f);
  if (on(lo.y, safe.y)) lo.y = std::min(lo.y, 0.0f);
  if (on(hi.x, safe.x + safe.width)) hi.x = std::max(hi.x, size.x);
  if (on(hi.y, safe.y + safe.height)) hi.y = std::max(hi.y, size.y);
  const platform::Vec2 origin{p.x, p.y}, span{p.width, p.height};
  _rectTransform->anchor_min = (lo - origin) / span;
  _rectTransform->anchor_max = (hi - origin) / span;
  _rectTransform->anchored_position = platform::Vec2(0.0f);
  _rectTransform->size_delta = platform::Vec2(0.0f);
}

void EdgeToEdge::on_created() {
  _rectTransform = node().get_component<platform::RectTransform>();
  Reach();
}

void EdgeToEdge::on_enable() { Reach(); }

void EdgeToEdge::on_after_update() { Reach(); }

namespace {
const platform::Registration<EdgeToEdge> registration("EdgeToEdge", [](auto& t) {
  t.field("_rectTransform", &EdgeToEdge::_rectTransform);
  t.field("colourFrom", &EdgeToEdge::colourFrom);
});
}  // namespace
