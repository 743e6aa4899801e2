#pragma once
// Vector, rotation and colour types shared by the engine and the app.
//
// Coordinates: right-handed, y up; a node looks along its local -z (forward), x is right.
// Euler angles are in degrees and are applied about z, then x, then y.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, -1.0f};

inline Quat identity_rotation() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }
Quat rotation_from_euler(Vec3 degrees);
Vec3 euler_from_rotation(Quat rotation);
// The rotation that looks along `forward` with `up` as close to up as it can be.
Quat look_rotation(Vec3 forward, Vec3 up = kUp);

// Four 32-bit floats, red, green, blue, alpha, each on a 0 to 1 scale.
struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
  bool operator==(const Color&) const = default;
};

// x, y, width, height in screen pixels, origin at the bottom-left corner.
struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  bool contains(Vec2 point) const {
    return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
  }
  bool operator==(const Rect&) const = default;
};

// A perspective view's half extents at unit distance in front of it: x is the tangent of half the
// horizontal angle, y of half the vertical one. `field_of_view` (degrees) is the angle across the
// longer side of the picture: vertical when it is taller than wide, horizontal when wider than tall,
// as a phone's camera sensor turns with the phone, so turning it does not zoom. `aspect` is width
// over height.
Vec2 view_half_extents(float field_of_view, float aspect);
// The perspective projection of such a view (OpenGL clip space).
Mat4 perspective_projection(float field_of_view, float aspect, float near_clip, float far_clip);

std::string to_string(Vec2 v);
std::string to_string(Vec3 v);
// The platform's text form of a 32-bit float: the shortest decimal that reads back as the same
// float (0.1, 2, -1.25, 1e-07).
std::string to_text(float v);

}  // namespace platform
