/*
 * Builds the vertices of seven unit shapes on the CPU, uploads each into its own static buffer and
 * draws them by primitive. The shape functions return plain triangle lists without indices, with
 * normals pointing outwards, and the constructor gives every list a vertex array of the same
 * layout. Construction, drawing and destruction all need the GL context to be current.
 */
#include "platform/render/meshes.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace platform {

namespace {

// Uploaded as it is: the attribute pointers in the constructor expect the position first and the
// normal straight after it.
struct Vertex {
  Vec3 position;
  Vec3 normal;
};
using Triangles = std::vector<Vertex>;

// Splits the quad into a-b-c and a-c-d, so the corners must be given in order around the edge. All
// six vertices share one normal, which keeps the face flat.
void quad(Triangles& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  for (Vec3 p : {a, b, c, a, c, d}) out.push_back({p, n});
}

Triangles box() {
  Triangles t;
  const float h = 0.5f;
  quad(t, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  quad(t, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  quad(t, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  quad(t, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  quad(t, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  quad(t, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  return t;
}

Triangles wedge() {
  Triangles t;
  const float h = 0.5f;
  // The slope rises from the bottom edge at -z to the top edge at +z, along (0, 1, 1). This normal
  // is perpendicular to it: 1 - 1 = 0.
  const Vec3 slope = glm::normalize(Vec3(0, 1, -1));
  quad(t, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  quad(t, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  quad(t, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}, slope);
  t.insert(t.end(), {{{-h, -h, -h}, {-1, 0, 0}}, {{-h, -h, h}, {-1, 0, 0}}, {{-h, h, h}, {-1, 0, 0}}});
  t.insert(t.end(), {{{h, -h, -h}, {1, 0, 0}}, {{h, h, h}, {1, 0, 0}}, {{h, -h, h}, {1, 0, 0}}});
  return t;
}

Triangles plane() {
  Triangles t;
  quad(t, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1, 0});
  return t;
}

// A cylinder (top radius = bottom radius) or a cone (top radius 0) of height 1 and diameter 1.
Triangles round(float top_radius, int segments = 32) {
  Triangles t;
  const float r = 0.5f, h = 0.5f;
  for (int i = 0; i < segments; ++i) {
    const float a0 = glm::two_pi<float>() * i / segments, a1 = glm::two_pi<float>() * (i + 1) / segments;
    const Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
    // The side leans inwards by this much over a height of 1, which is also how far its normal
    // tilts up. A cone has 0.5: its side runs (-0.5, 1) and the normal (1, 0.5) gives -0.5 + 0.5 =
    // 0. A cylinder has 0 and level normals.
    const float slope = r - top_radius;
    const Vec3 n0 = glm::normalize(Vec3(d0.x, slope, d0.z)), n1 = glm::normalize(Vec3(d1.x, slope, d1.z));
    const Vec3 b0 = d0 * r + Vec3(0, -h, 0), b1 = d1 * r + Vec3(0, -h, 0);
    const Vec3 t0 = d0 * top_radius + Vec3(0, h, 0), t1 = d1 * top_radius + Vec3(0, h, 0);
    // In a cone t0 and t1 meet at the tip, so the second triangle has no area and draws nothing.
    t.insert(t.end(), {{b0, n0}, {t1, n1}, {b1, n1}, {b0, n0}, {t0, n0}, {t1, n1}});
    t.insert(t.end(), {{Vec3(0, -h, 0), {0, -1, 0}}, {b0, {0, -1, 0}}, {b1, {0, -1, 0}}});
    if (top_radius > 0) t.insert(t.end(), {{Vec3(0, h, 0), {0, 1, 0}}, {t1, {0, 1, 0}}, {t0, {0, 1, 0}}});
  }
  return t;
}

Triangles sphere(int rings, int segments) {
  Triangles t;
  // Ring 0 is the top pole and the last ring the bottom one. On a sphere the unit direction is
  // also the normal.
  auto at = [&](int ring, int seg) {
    const float phi = glm::pi<float>() * ring / rings, theta = glm::two_pi<float>() * seg / segments;
    const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
    return Vertex{n * 0.5f, n};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const Vertex a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      // At each pole two corners coincide and one of the two triangles is empty.
      t.insert(t.end(), {a, c, b, a, d, c});
    }
  return t;
}

}  // namespace

PrimitiveMeshes::PrimitiveMeshes() {
  // The order must match the values of Primitive, because draw() uses them as the index. The
  // assertion below checks only the number of shapes.
  const Triangles shapes[] = {box(), round(0.5f), sphere(16, 24), plane(), round(0.0f), sphere(6, 10), wedge()};
  static_assert(sizeof(shapes) / sizeof(shapes[0]) == std::tuple_size_v<decltype(meshes_)>, "a mesh per primitive");
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    Mesh& m = meshes_[i];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shapes[i].size() * sizeof(Vertex)), shapes[i].data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(sizeof(Vec3)));
    m.count = static_cast<GLsizei>(shapes[i].size());
  }
  glBindVertexArray(0);
}

PrimitiveMeshes::~PrimitiveMeshes() {
  for (Mesh& m : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
  }
}

// Uses the program and uniforms already set by the caller, and leaves its vertex array bound.
void PrimitiveMeshes::draw(Primitive primitive) const {
  const Mesh& m = meshes_[static_cast<std::size_t>(primitive)];
  glBindVertexArray(m.vao);
  glDrawArrays(GL_TRIANGLES, 0, m.count);
}

}  // namespace platform
