#include "platform/render/dot_painter.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/node.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/shaders.h"

namespace platform {

namespace {

constexpr Vec2 kCorners[] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
constexpr GLuint kQuad[] = {0, 1, 2, 2, 1, 3};

std::uint8_t byte(float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

DotPainter::DotPainter() {
  program_ = build_program("dot", kDotVertex, kDotFragment);
  view_projection_at_ = glGetUniformLocation(program_, "u_view_projection");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertices_vbo_);
  glGenBuffers(1, &indices_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, corner)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
}

DotPainter::~DotPainter() {
  glDeleteBuffers(1, &indices_);
  glDeleteBuffers(1, &vertices_vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

std::size_t DotPainter::draw(const std::vector<RenderList::Mesh>& dots, const Camera& camera,
                             const Mat4& view_projection) {
  vertices_.clear();
  const Vec3 eye = camera.transform().position();
  for (const RenderList::Mesh& d : dots) {
    if (!(camera.culling_mask & (1u << d.layer))) continue;
    const glm::mat3 axes(d.world);
    if (!(std::abs(glm::determinant(axes)) > 0.0f)) continue;
    const Vec3 centre(d.world[3]);
    // In the dot's own space it is a sphere of radius r = 0.5 about the origin, seen from e at a
    // distance d. The sight lines from e that touch it cross the plane through the centre that
    // faces e in a circle of radius r d / sqrt(d^2 - r^2); the quad holds that circle, mapped to
    // the world by the dot's axes. An affine map keeps the eye and the sight lines, so the circle
    // lands on the outline exactly, whatever the scale.
    const Vec3 e = glm::inverse(axes) * (eye - centre);
    const float d2 = glm::dot(e, e);
    if (!(d2 > 0.25f) || !std::isfinite(d2)) continue;
    const Vec3 toward = e / std::sqrt(d2);
    const Vec3 u = glm::normalize(
        glm::cross(std::abs(toward.y) < 0.9f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f), toward));
    const Vec3 v = glm::cross(toward, u);
    const float reach = 0.5f * std::sqrt(d2 / (d2 - 0.25f));
    const Vec3 across = axes * (u * reach), up = axes * (v * reach);
    const Color c = d.renderer->color;
    const std::array<std::uint8_t, 4> color{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    for (const Vec2 corner : kCorners) vertices_.push_back({centre + across * corner.x + up * corner.y, corner, color});
  }
  if (vertices_.empty()) return 0;
  const std::size_t quads = vertices_.size() / 4;
  glUseProgram(program_);
  glUniformMatrix4fv(view_projection_at_, 1, GL_FALSE, glm::value_ptr(view_projection));
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  if (quads > indexed_) {
    indexed_ = std::max(quads, indexed_ * 2);
    std::vector<GLuint> indices;
    indices.reserve(indexed_ * 6);
    for (GLuint q = 0; q < indexed_; ++q)
      for (const GLuint k : kQuad) indices.push_back(q * 4 + k);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
  }
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  return 1;
}

}  // namespace platform
