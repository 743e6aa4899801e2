#pragma once
// Draws a camera's particles (platform/fx/particle_emitter.h): every live particle of the emitters
// on the camera's layers as a soft round sprite facing the camera, all of them sorted from the
// farthest to the nearest and drawn in one instanced call, depth-tested against the meshes but
// writing no depth. Alpha-blended and additive particles share one blend (premultiplied colour,
// additive ones with no alpha), so that the order holds across emitters of both kinds.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/fx/particle_emitter.h"
#include "platform/render/gl.h"
#include "platform/render/render_list.h"

namespace platform {

class Camera;

class ParticlePainter {
 public:
  ParticlePainter();
  ~ParticlePainter();
  ParticlePainter(const ParticlePainter&) = delete;
  ParticlePainter& operator=(const ParticlePainter&) = delete;

  void draw(const std::vector<RenderList::Emitter>& emitters, const Camera& camera, const Mat4& view_projection);

 private:
  struct Instance {
    Vec4 centre_size;
    Vec4 color;
  };
  GLuint program_ = 0, vao_ = 0, quad_ = 0, instances_vbo_ = 0;
  std::vector<ParticleEmitter::Sprite> sprites_;
  std::vector<std::uint8_t> additive_;
  std::vector<std::pair<float, std::uint32_t>> order_;
  std::vector<Instance> instances_;
};

}  // namespace platform
