#pragma once
// Draws the AR session's detected planes over the room's picture, for cameras that follow the
// device: each plane's polygon with a light dot grid, fading in over half a second from when it
// was found, fainter while it is estimated.

#include <vector>

#include "platform/ar/trackables.h"
#include "platform/core/math.h"
#include "platform/render/gl.h"

namespace platform {

class PlanePainter {
 public:
  PlanePainter();
  ~PlanePainter();
  PlanePainter(const PlanePainter&) = delete;
  PlanePainter& operator=(const PlanePainter&) = delete;

  // Over what is drawn (blended, depth-tested, not writing depth); `now` is unscaled run time.
  void draw(const std::vector<ArPlane>& planes, double now, const Mat4& view_projection);

  // How opaque a plane is drawn at `now`: 0 when just found, full after the fade.
  static float opacity(const ArPlane& plane, double now);

 private:
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  std::vector<Vec3> triangles_;
};

}  // namespace platform
