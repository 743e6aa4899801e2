#pragma once
// The broadcaster's side of the audience's drawing: it reads the stroke and clear messages that
// arrive on the RTC engine's data streams and places one dot per point (after two midpoint
// passes) in the AR scene, 5 units in front of "RenderCamera" along the ray through the point,
// under one anchor node ("DrawAnchor") beside referenceObject. A clear removes the anchor.
//
// It listens to whichever engine the App has: when a leave destroyed the engine and a new join
// made another, it subscribes to that one on its next frame.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/sequence.h"
#include "platform/core/template.h"
#include "platform/rtc/rtc_engine.h"

namespace platform {
class Camera;
}  // namespace platform

class RemoteDrawer : public platform::Behaviour {
 public:
  // World units in front of the render camera at which dots are placed.
  static constexpr float dot_depth = 5.0f;

  platform::Handle<platform::Camera> renderCam;
  // Its parent is the parent of the anchor node.
  platform::Handle<platform::Node> referenceObject;
  // One dot.
  platform::Template dotPrefab;
  float DotScale = 0.15f;
  platform::Handle<platform::Node> anchorGO;
  platform::Color DrawColor{0.0f, 0.0f, 0.0f, 1.0f};
  // Numbers the dots' names; never reset.
  int dotCount = 0;

  void on_first_frame() override;
  void on_update() override;
  void on_destroy() override;

  // The engine's stream-message event. `length` comes from the sender's side: no more than the
  // buffer holds is read, and none when it is negative.
  void HandleStreamMessage(std::uint32_t userId, int streamId, const std::vector<std::uint8_t>& buffer, int length);
  void DrawDot(platform::Vec2 pos);
  static platform::Vec3 DeNormalizedPosition(platform::Vec3 point, const platform::Camera& camera);

  // The points between and around `points` by one midpoint pass: 2n - 1 of them.
  static std::vector<platform::Vec2> with_midpoints(const std::vector<platform::Vec2>& points);

 private:
  void subscribe();
  platform::Sequence CoProcessDrawingData(std::string data);

  platform::Handle<platform::RtcEngine> engine_;
  platform::RtcEngine::HandlerId handler_ = 0;
};
