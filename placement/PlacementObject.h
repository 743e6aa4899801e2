#pragma once
// A selectable placed object: whether it is selected or locked, and an overlay text (the first
// 3D text on its node or below, hidden when the behaviour is created) and an optional canvas that
// show while it is selected.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/render/world_text.h"
#include "platform/ui/canvas.h"

class PlacementObject : public platform::Behaviour {
 public:
  bool IsSelected = false;
  bool IsLocked = false;
  platform::Handle<platform::WorldText> OverlayText;
  platform::Handle<platform::Canvas> canvasComponent;
  std::string OverlayDisplayText;

  bool Selected() const { return IsSelected; }
  void Selected(bool value) { IsSelected = value; }
  bool Locked() const { return IsLocked; }
  void Locked(bool value) { IsLocked = value; }

  void on_created() override;

  void SetOverlayText(std::string text);
  void ToggleOverlay();
  void ToggleCanvas();
};
