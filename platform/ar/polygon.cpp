/*
 * Supplies the geometry behind plane detection and raycasts: cutting a polygon by a half-space,
 * measuring it, building a hull and testing a point against it. The hull's counter-clockwise order
 * is what the inside test relies on.
 */
#include "platform/ar/polygon.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Turns closer to straight than this (in square metres of the triangle they span, twice) do not
// make a corner: the outline of a surface swept by the view stays a few corners long.
constexpr float kStraight = 1e-6f;

}  // namespace

void clip(const std::vector<Vec3>& polygon, const HalfSpace& space, std::vector<Vec3>& out) {
  out.clear();
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 a = polygon[i];
    const Vec3 b = polygon[(i + 1) % n];
    const float da = glm::dot(space.normal, a - space.point);
    const float db = glm::dot(space.normal, b - space.point);
    if (da >= 0.0f) out.push_back(a);
    // The edge crosses the border here. With da = 1 and db = -3 the cut lies a quarter of the way
    // from a to b. The signs differ, so the divisor cannot be zero.
    if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(a + (b - a) * (da / (da - db)));
  }
}

float signed_area(const std::vector<Vec2>& polygon) {
  float twice = 0.0f;
  for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
    const Vec2 a = polygon[i], b = polygon[(i + 1) % n];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice * 0.5f;
}

std::vector<Vec2> convex_hull(std::vector<Vec2>& points) {
  std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Too few points for a hull come back sorted but otherwise as they are.
  if (points.size() < 3) return points;
  std::vector<Vec2> hull(points.size() * 2);
  std::size_t k = 0;
  for (const Vec2 p : points) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= kStraight) --k;
    hull[k++] = p;
  }
  // The way back from right to left. The bound `lower` keeps this pass from popping the end of the
  // first chain.
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    const Vec2 p = points[i];
    while (k >= lower && cross(hull[k - 2], hull[k - 1], p) <= kStraight) --k;
    hull[k++] = p;
  }
  // The second pass ends on the starting point again, so that repeat is dropped. Points all on one
  // line leave two, so callers check the size.
  hull.resize(k - 1);
  return hull;
}

bool inside_convex(const std::vector<Vec2>& polygon, Vec2 point) {
  if (polygon.size() < 3) return false;
  for (std::size_t i = 0, n = polygon.size(); i < n; ++i)
    if (cross(polygon[i], polygon[(i + 1) % n], point) < -kStraight) return false;
  return true;
}

}  // namespace platform
