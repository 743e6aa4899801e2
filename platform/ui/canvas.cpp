/*
 * Works out a canvas's scale and root layout from the screen size, checks its fields, and lists
 * the active canvases that have a layer of their own by sort order. The root layout is the screen
 * divided by the scale, so widgets are laid out in reference units and the frame's scale brings
 * them back to pixels.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/app.h"
#include "platform/core/component_index.h"
#include "platform/core/scene.h"
#include "platform/files/registration.h"
#include "platform/ui/rect_transform.h"

namespace platform {

bool Canvas::root() const {
  // Starts at the parent, since the node's own canvas must not count as one above it.
  for (const Node* n = node().parent(); n; n = n->parent())
    if (n->get_component<Canvas>()) return false;
  return true;
}

float Canvas::scale_factor() const {
  const Vec2 screen = app().screen().size();
  Vec2 reference = reference_resolution;
  // Turns the reference to the screen's orientation: for a 2400 x 1080 screen, 1080 x 1920 becomes
  // 1920 x 1080. A square screen leaves it as it is.
  if ((screen.x > screen.y) != (reference.x > reference.y) && screen.x != screen.y) std::swap(reference.x, reference.y);
  const float by_width = std::log2(screen.x / reference.x);
  const float by_height = std::log2(screen.y / reference.y);
  // Blending logarithms gives a geometric mean: width and height ratios of 2 and 0.5 at match 0.5
  // cancel out to 1, where a plain average would give 1.25. Match 0 follows the width alone, 1 the
  // height.
  return std::exp2(by_width + (by_height - by_width) * match);
}

UiLayout Canvas::root_layout() const {
  const float k = scale_factor();
  UiLayout l;
  l.frame.scale = Vec2(k);
  l.max = app().screen().size() / k;
  return l;
}

Rect Canvas::pixel_rect() const { return ui_layout(node()).screen_rect(); }

void Canvas::after_fields_set() {
  // Written as a negated range so that NaN is refused too.
  if (!(match >= 0.0f && match <= 1.0f)) throw Failure("match is " + std::to_string(match) + ", not within 0 to 1");
  // scale_factor divides by both sides, so zero must not get through.
  if (!(reference_resolution.x > 0.0f && reference_resolution.y > 0.0f))
    throw Failure("referenceResolution is " + std::to_string(reference_resolution.x) + " x " +
                  std::to_string(reference_resolution.y) + ", not a size");
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("sortOrder", &Canvas::sort_order);
  t.field("overrideSorting", &Canvas::override_sorting);
  t.field("referenceResolution", &Canvas::reference_resolution);
  t.field("match", &Canvas::match);
}

bool starts_layer(const Node& node) {
  const auto* canvas = node.get_component<Canvas>();
  return canvas && canvas->own_layer();
}

std::vector<const Canvas*> canvas_layers(App& app) {
  std::vector<const Canvas*> layers;
  for (const Scene* s : {&app.scenes().current(), &app.scenes().persistent()})
    for (const Canvas* c : s->components<Canvas>())
      if (c->node().active_in_hierarchy() && c->own_layer()) layers.push_back(c);
  // Stable, so canvases of equal order stay as collected, the current scene's before the
  // persistent scene's.
  std::stable_sort(layers.begin(), layers.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  return layers;
}

namespace {
const Registration<Canvas> registration("Canvas", &Canvas::describe);
const IndexedKind<Canvas> canvas_kind;
}  // namespace

}  // namespace platform
