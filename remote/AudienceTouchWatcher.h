#pragma once
// Turns the primary pointer's movement on the audience screen into strokes: every frame the
// pointer is held off the UI, a position more than 0.1 pixel from the last accepted one is
// accepted, normalised to the main camera's viewport and added to the pending batch; a batch goes
// out (ProcessDrawing) as soon as it holds more than BufferLength points, and its rest when the
// pointer is lifted. With showLocalDrawing the stroke is also drawn on this phone.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/notification.h"
#include "platform/core/template.h"
#include "remote/DrawmarkModel.h"

namespace platform {
class UiRaycaster;
}  // namespace platform

class AudienceTouchWatcher : public platform::Behaviour {
 public:
  // The UI's layer: no drawing starts over an element on it.
  static constexpr int LAYER_UI = 5;
  // A batch is sent as soon as it holds more points than this.
  static constexpr int BufferLength = 10;

  // Parent of the node that holds the local dots.
  platform::Handle<platform::Node> parentCanvasObject;
  // One local dot.
  platform::Template dotPrefab;
  // Finds the UI elements under the pointer.
  platform::Handle<platform::UiRaycaster> graphicRaycaster;
  bool showLocalDrawing = false;
  // The pending batch, viewport-normalised.
  std::vector<platform::Vec2> Points;
  // Screen position of the last accepted point; infinite when there is none.
  platform::Vec3 lastPos = no_position();
  // Holds the local dots; made with the first one, destroyed by a clear.
  platform::Handle<platform::Node> hostingGO;
  platform::Notification<DrawmarkModel> ProcessDrawing{"ProcessDrawing"};
  platform::Notification<> NotifyClearDrawings{"NotifyClearDrawings"};
  platform::Color DrawColor{0.0f, 0.0f, 0.0f, 1.0f};

  void on_update() override;

  // Removes the local dots and has the broadcaster remove its own.
  void ClearDrawings();

  static platform::Vec3 no_position();

 private:
  bool pointer_over_ui(platform::Vec2 position) const;
  void send_batch();
  void draw_local_dot(platform::Vec3 screen);
};
