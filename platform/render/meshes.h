#pragma once
// GPU buffers of the primitive shapes, each of size 1 around the origin: positions and normals.

#include <array>

#include "platform/render/camera.h"
#include "platform/render/gl.h"

namespace platform {

class PrimitiveMeshes {
 public:
  PrimitiveMeshes();
  ~PrimitiveMeshes();
  PrimitiveMeshes(const PrimitiveMeshes&) = delete;
  PrimitiveMeshes& operator=(const PrimitiveMeshes&) = delete;

  void draw(Primitive primitive) const;

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
  };
  std::array<Mesh, 7> meshes_{};
};

}  // namespace platform
