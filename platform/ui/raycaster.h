#pragma once
// UI raycasts: which UI elements lie under a screen point, front to back.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Graphic;
class Node;

struct UiHit {
  Node* node = nullptr;
  int layer = 0;
  // The graphic hit; nullptr for an option of an open dropdown's list (`node` is the dropdown's).
  Graphic* graphic = nullptr;
  // For an open dropdown's list: the option under the point.
  int item = -1;
};

// Put on the node of a canvas that is a layer of its own: the layer takes part in pointer events
// and UI raycasts (on a canvas that is part of its parent's layer it does nothing).
class UiRaycaster : public Component {
 public:
  // The raycast targets of this canvas's layer under `point`, front to back: open dropdown lists
  // first, then graphics in reverse drawing order (children over parents, later siblings over
  // earlier). Nested canvases that are layers of their own are left to their own raycasters.
  std::vector<UiHit> raycast(Vec2 point) const;
};

}  // namespace platform
