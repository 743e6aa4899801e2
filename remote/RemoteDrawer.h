#pragma once
// The broadcaster's side of the audience's drawing: it reads the stroke and clear messages that
// arrive on the RTC engine's data streams and places one dot per point (after two midpoint
// passes) in the AR scene, 5 units in front of "RenderCamera" along the ray through the point,
// under one anchor node ("DrawAnchor") beside referenceObject. A clear removes the anchor.
//
// Outside input is bounded: a point outside the picture is drawn at its edge (clamped to 0..1),
// and the anchor holds at most max_dots dots: a stroke message that would go beyond it makes the
// oldest strokes (one stroke message's dots each) give way first, with one warning per drawing.
//
// Only the broadcaster draws: while the App's current cast client is an audience's (AudienceVC),
// the phone watches, and the strokes that every member gets, the other audiences' too, are left
// to the broadcaster.
//
// It listens to whichever engine the App has: when a leave destroyed the engine and a new join
// made another, it subscribes to that one on its next frame.

#include <cstddef>
#include <cstdint>
#include <deque>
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
  // The most dots one anchor holds: about 100 stroke messages (99 full ones of 41 dots).
  static constexpr std::size_t max_dots = 4096;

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
  // Whether this phone watches a cast: the App's current cast client is an audience's.
  bool watching() const;
  // Places one dot and counts it with the newest stroke.
  void DrawDot(platform::Vec2 pos);
  static platform::Vec3 DeNormalizedPosition(platform::Vec3 point, const platform::Camera& camera);

  // The points between and around `points` by one midpoint pass: 2n - 1 of them.
  static std::vector<platform::Vec2> with_midpoints(const std::vector<platform::Vec2>& points);
  // A received point, in the picture: each coordinate clamped to 0..1.
  static platform::Vec2 in_picture(platform::Vec2 point);
  // The dots the anchor holds now.
  std::size_t held_dots() const { return held_; }

 private:
  void subscribe();
  platform::Sequence CoProcessDrawingData(std::string data);
  // Makes the oldest strokes give way until `coming` more dots fit under max_dots.
  void make_room(std::size_t coming);
  void forget_strokes();

  platform::Handle<platform::RtcEngine> engine_;
  platform::RtcEngine::HandlerId handler_ = 0;
  // The dots under the anchor, one entry per stroke message drawn, the oldest first.
  std::deque<std::vector<platform::Handle<platform::Node>>> strokes_;
  std::size_t held_ = 0;
  bool bound_logged_ = false;
};
