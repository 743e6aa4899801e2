/*
 * Derives view extents and projections from a field of view, converts between Euler angles,
 * quaternions and look directions, and formats numbers as text. The projection takes its vertical
 * angle from the half extents, so both agree on which side the angle spans. euler_from_rotation
 * undoes the multiplication order of rotation_from_euler, so the two must change together.
 */
#include "platform/core/math.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/constants.hpp>

namespace platform {

Vec2 view_half_extents(float field_of_view, float aspect) {
  const float across_long_side = std::tan(glm::radians(field_of_view) * 0.5f);
  // The negated test also sends a NaN aspect here.
  if (!(aspect > 0.0f)) return Vec2(across_long_side);
  // At 90 degrees the long side's half extent is 1: aspect 2 gives (1, 0.5), aspect 0.5 gives
  // (0.5, 1).
  return aspect > 1.0f ? Vec2(across_long_side, across_long_side / aspect)
                       : Vec2(across_long_side * aspect, across_long_side);
}

Mat4 perspective_projection(float field_of_view, float aspect, float near_clip, float far_clip) {
  const float a = aspect > 0.0f ? aspect : 1.0f;
  const float vertical = 2.0f * std::atan(view_half_extents(field_of_view, a).y);
  return glm::perspective(vertical, a, near_clip, far_clip);
}

Quat rotation_from_euler(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qz = glm::angleAxis(r.z, Vec3(0.0f, 0.0f, 1.0f));
  return qy * qx * qz;
}

Vec3 euler_from_rotation(Quat q) {
  // Inverse of rotation_from_euler: R = Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; element (row 1, col 2) = -sin(x)
  const float sx = -m[2][1];
  float x, y, z;
  if (std::abs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x at 90 degrees up or down, y and z turn about the same axis, so z becomes 0 and y
    // carries both: 90, 30, 10 comes back as 90, 20, 0.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float d) { return d < 0.0f ? d + 360.0f : d; };
  const Vec3 deg = glm::degrees(Vec3(x, y, z));
  return {wrap(deg.x), wrap(deg.y), wrap(deg.z)};
}

Quat look_rotation(Vec3 forward, Vec3 up) {
  if (glm::length(forward) < 1e-12f) return identity_rotation();
  const Vec3 f = glm::normalize(forward);
  Vec3 right = glm::cross(f, up);
  // An up parallel to forward gives no right, so kUp stands in, or kRight when forward is itself
  // nearly vertical.
  if (glm::length(right) < 1e-6f) right = glm::cross(f, std::abs(f.y) < 0.9f ? kUp : kRight);
  right = glm::normalize(right);
  const Vec3 u = glm::cross(right, f);
  glm::mat3 m;
  m[0] = right;
  m[1] = u;
  m[2] = -f;  // forward is -z
  return glm::quat_cast(m);
}

namespace {
std::string fmt(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}
}  // namespace

std::string to_string(Vec2 v) { return "(" + fmt(v.x) + ", " + fmt(v.y) + ")"; }
std::string to_string(Vec3 v) { return "(" + fmt(v.x) + ", " + fmt(v.y) + ", " + fmt(v.z) + ")"; }

std::string to_text(float v) {
  char text[32];
  // to_chars writes no terminating null, so the string is built up to end.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return std::string(text, end);
}

}  // namespace platform
