/*
 * Draws the particles of a camera's layers as blended quads in one instanced call. draw() collects
 * the sprites of all visible emitters, sorts them together by depth, packs them into instances and
 * uploads those, so emitters that overlap blend correctly with each other. The vectors are members
 * only to keep their memory between calls. It expects the opaque meshes to be in the depth buffer
 * already.
 */
#include "platform/render/particle_painter.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/shaders.h"

namespace platform {

namespace {
// In triangle strip order: the two lower corners, then the two upper ones.
constexpr Vec2 kCorners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
}  // namespace

ParticlePainter::ParticlePainter() {
  program_ = build_program("particle", kParticleVertex, kParticleFragment);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &quad_);
  glGenBuffers(1, &instances_vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, instances_vbo_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), nullptr);
  // A divisor of 1 advances the attribute once per instance, so the four corners of a quad share
  // its values.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(sizeof(Vec4)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
}

ParticlePainter::~ParticlePainter() {
  glDeleteBuffers(1, &instances_vbo_);
  glDeleteBuffers(1, &quad_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void ParticlePainter::draw(const std::vector<RenderList::Emitter>& emitters, const Camera& camera,
                           const Mat4& view_projection) {
  sprites_.clear();
  additive_.clear();
  for (const RenderList::Emitter& e : emitters) {
    if (!(camera.culling_mask & (1u << e.layer))) continue;
    e.emitter->sprites(sprites_);
    // Only the new elements get this emitter's flag: 3 normal sprites followed by 2 additive ones
    // give 0, 0, 0, 1, 1.
    additive_.resize(sprites_.size(), e.emitter->blend == ParticleEmitter::Blend::additive ? 1 : 0);
  }
  if (sprites_.empty()) return;
  const Vec3 eye = camera.transform().position();
  const Vec3 forward = camera.transform().forward();
  order_.clear();
  for (std::uint32_t i = 0; i < sprites_.size(); ++i)
    if (sprites_[i].size > 0.0f) order_.emplace_back(glm::dot(sprites_[i].position - eye, forward), i);
  // Farthest first, so that each sprite is blended over what is behind it.
  std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  instances_.clear();
  for (const auto& [depth, i] : order_) {
    const ParticleEmitter::Sprite& s = sprites_[i];
    const float a = std::clamp(s.color.a, 0.0f, 1.0f);
    // Colours are premultiplied, so one blend function serves both modes and they can be sorted
    // together. White at alpha 0.5 over a background d gives 0.5 + 0.5 * d; the additive kind
    // stores alpha 0 and gives 0.5 + d.
    instances_.push_back({Vec4(s.position, s.size), Vec4(s.color.r * a, s.color.g * a, s.color.b * a, additive_[i] ? 0.0f : a)});
  }
  if (instances_.empty()) return;
  glUseProgram(program_);
  glUniformMatrix4fv(glGetUniformLocation(program_, "u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
  const Vec3 right = camera.transform().right(), up = camera.transform().up();
  glUniform3fv(glGetUniformLocation(program_, "u_right"), 1, glm::value_ptr(right));
  glUniform3fv(glGetUniformLocation(program_, "u_up"), 1, glm::value_ptr(up));
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
               GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Particles are still hidden by nearer meshes but write no depth, or they could cut into what is
  // blended after them.
  glDepthMask(GL_FALSE);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances_.size()));
  // Restored because a later depth clear would do nothing with the mask off.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace platform
