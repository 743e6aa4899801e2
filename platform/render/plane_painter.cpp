#include "platform/render/plane_painter.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/shaders.h"

namespace platform {

namespace {
constexpr double kFadeSeconds = 0.5;
constexpr float kEstimatedOpacity = 0.5f;
// Lifted off the surface it lies on, so that the room's own picture of it does not hide it.
constexpr float kLift = 0.004f;
}  // namespace

// The vertex array remembers the buffer and the layout of attribute 0, so draw() only has to
// refill the buffer.
PlanePainter::PlanePainter() {
  program_ = build_program("plane", kPlaneVertex, kPlaneFragment);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
  glBindVertexArray(0);
}

PlanePainter::~PlanePainter() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

float PlanePainter::opacity(const ArPlane& plane, double now) {
  const auto faded = static_cast<float>(std::clamp((now - plane.found_at) / kFadeSeconds, 0.0, 1.0));
  return plane.kind == PlaneKind::estimated ? faded * kEstimatedOpacity : faded;
}

void PlanePainter::draw(const std::vector<ArPlane>& planes, double now, const Mat4& view_projection) {
  if (planes.empty()) return;
  // One buffer for every plane's fan; each plane is drawn with its own opacity.
  triangles_.clear();
  for (const ArPlane& p : planes)
    for (std::size_t i = 1; i + 1 < p.boundary.size(); ++i)
      for (const Vec2 corner : {p.boundary[0], p.boundary[i], p.boundary[i + 1]})
        triangles_.push_back(p.to_world(corner) + Vec3(0.0f, kLift, 0.0f));
  glUseProgram(program_);
  glUniformMatrix4fv(glGetUniformLocation(program_, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
  const GLint alpha = glGetUniformLocation(program_, "u_alpha");
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles_.size() * sizeof(Vec3)), triangles_.data(),
               GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  // The picture's alpha stays what it was under the plane (opaque): a target read back or shown
  // through an image must not turn see-through where a plane was drawn.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  GLint first = 0;
  for (const ArPlane& p : planes) {
    const auto count = static_cast<GLint>(p.boundary.size() < 3 ? 0 : (p.boundary.size() - 2) * 3);
    glUniform1f(alpha, opacity(p, now));
    if (count > 0) glDrawArrays(GL_TRIANGLES, first, count);
    first += count;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace platform
