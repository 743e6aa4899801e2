#pragma once
// Draws a camera's dots (mesh renderers of `Primitive::dot`): every dot on the camera's layers in
// one draw call, whatever their colours. A dot is the sphere of size 1 that its node's world
// matrix makes of it (an ellipsoid when the scale is uneven), drawn as a quad facing the eye that
// holds the sphere's outline exactly as the camera sees it in perspective, in flat colour (dots
// are never lit), opaque and depth-tested like the meshes; the depth it writes is that of the
// plane through the dot's centre. A dot that holds the eye, or is flat, is not drawn.
//
// The quads are laid out here and drawn from one vertex buffer rather than instanced: llvmpipe
// runs its whole vertex pipeline once per instance, which costs more than the dot itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl.h"
#include "platform/render/render_list.h"

namespace platform {

class Camera;

class DotPainter {
 public:
  DotPainter();
  ~DotPainter();
  DotPainter(const DotPainter&) = delete;
  DotPainter& operator=(const DotPainter&) = delete;

  // The draw calls made: 1, or 0 when no dot is on the camera's layers.
  std::size_t draw(const std::vector<RenderList::Mesh>& dots, const Camera& camera, const Mat4& view_projection);

 private:
  // A corner of a dot's quad: its place in the world, where it lies on the outline's circle (radius
  // 1) and the dot's colour.
  struct Vertex {
    Vec3 position;
    Vec2 corner;
    std::array<std::uint8_t, 4> color;
  };
  GLuint program_ = 0, vao_ = 0, vertices_vbo_ = 0, indices_ = 0;
  GLint view_projection_at_ = -1;
  // Quads the index buffer holds.
  std::size_t indexed_ = 0;
  std::vector<Vertex> vertices_;
};

}  // namespace platform
