/*
 * Holds selection flags and applies them to an overlay text and a canvas. Setting a flag changes
 * nothing on screen by itself: the toggles have to be called afterwards to copy IsSelected to the
 * two nodes. Either handle may be empty, and its part is then skipped.
 */
#include "placement/PlacementObject.h"

#include "platform/core/node.h"
#include "platform/files/registration.h"

void PlacementObject::on_created() {
  OverlayText = node().get_component_in_children<platform::WorldText>();
  if (platform::WorldText* text = OverlayText.try_get()) text->node().set_active(false);
}

// Shows the text whatever IsSelected says and leaves OverlayDisplayText alone, so a later
// ToggleOverlay puts the stored text back.
void PlacementObject::SetOverlayText(std::string text) {
  platform::WorldText* overlay = OverlayText.try_get();
  if (!overlay) return;
  overlay->node().set_active(true);
  overlay->set_text(std::move(text));
}

// Follows IsSelected rather than flipping the current state, so a second call changes nothing
// more.
void PlacementObject::ToggleOverlay() {
  platform::WorldText* overlay = OverlayText.try_get();
  if (!overlay) return;
  overlay->node().set_active(IsSelected);
  overlay->set_text(OverlayDisplayText);
}

void PlacementObject::ToggleCanvas() {
  if (platform::Canvas* canvas = canvasComponent.try_get()) canvas->node().set_active(IsSelected);
}

namespace {
const platform::Registration<PlacementObject> registration("PlacementObject", [](auto& t) {
  t.field("IsSelected", &PlacementObject::IsSelected);
  t.field("IsLocked", &PlacementObject::IsLocked);
  t.field("OverlayText", &PlacementObject::OverlayText);
  t.field("canvasComponent", &PlacementObject::canvasComponent);
  t.field("OverlayDisplayText", &PlacementObject::OverlayDisplayText);
  t.handler("SetOverlayText", &PlacementObject::SetOverlayText);
  t.handler("ToggleOverlay", &PlacementObject::ToggleOverlay);
  t.handler("ToggleCanvas", &PlacementObject::ToggleCanvas);
});
}  // namespace
