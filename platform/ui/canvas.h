#pragma once
// A canvas: the root of a UI tree drawn over the scene. A root canvas (one with no canvas above
// it) covers the screen and scales its tree from a reference resolution to the actual screen, so
// that a screen looks the same on every phone size. Each layer of UI is a canvas: every root
// canvas and every nested canvas that overrides sorting; a nested canvas that does not is part
// of its parent's layer, laid out, drawn and hit in place as any other node of it. Layers with a
// higher sort order are drawn over (and hit before) the others; equal ones in tree order.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

template <class T>
class TypeBuilder;
struct UiLayout;

class Canvas : public Component {
 public:
  int sort_order = 0;
  // A nested canvas with its own sort order is a layer of its own.
  bool override_sorting = false;
  // The screen the tree is laid out for, in portrait; turned when the screen is wider than high.
  Vec2 reference_resolution{1080.0f, 2340.0f};
  // How the scale follows the screen: 0 by its width, 1 by its height, between the two a blend in
  // log space (0.5 scales by the geometric mean of both ratios).
  float match = 0.0f;

  // No canvas on any node above this one.
  bool root() const;
  // Drawn, and hit, as a layer of its own.
  bool own_layer() const { return override_sorting || root(); }
  // Screen pixels per layout unit of a root canvas on the current screen.
  float scale_factor() const;
  // The layout of a root canvas: the whole screen, in units of the reference resolution.
  UiLayout root_layout() const;
  // The rectangle it covers on the screen, in pixels: the whole screen for a root canvas.
  Rect pixel_rect() const;

  void after_fields_set() override;
  static void describe(TypeBuilder<Canvas>& type);
};

// Whether the node holds a canvas that is a layer of its own (walks through a layer stop there).
bool starts_layer(const Node& node);

// The layers of the current scene and then of the persistent one, active only, in drawing order
// (back to front): lower sort order first, equal ones in that order. Hit-testing takes them in
// reverse, those with a UiRaycaster only.
std::vector<const Canvas*> canvas_layers(App& app);

}  // namespace platform
