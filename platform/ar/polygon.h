#pragma once
// Convex polygons for plane detection: the part of a surface inside the camera's view, and the
// outline of everything that has been seen of it.

#include <vector>

#include "platform/core/math.h"

namespace platform {

// The half-space of points p with dot(normal, p - point) >= 0.
struct HalfSpace {
  Vec3 normal;
  Vec3 point;
};

// What is left of the convex polygon `polygon` inside `space` (Sutherland-Hodgman); `out` is
// refilled.
void clip(const std::vector<Vec3>& polygon, const HalfSpace& space, std::vector<Vec3>& out);

// Positive for points in (x, y) order turning left (counter-clockwise).
float signed_area(const std::vector<Vec2>& polygon);

// The convex hull of `points`, counter-clockwise, without collinear points; `points` is reordered.
std::vector<Vec2> convex_hull(std::vector<Vec2>& points);

// Inside or on the edge of a counter-clockwise convex polygon.
bool inside_convex(const std::vector<Vec2>& polygon, Vec2 point);

}  // namespace platform
