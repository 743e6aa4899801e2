/*
 * Compares the distance between two fingers before and after their last movement.
 */
#include "placement/pinch.h"

#include <glm/geometric.hpp>

float pinch_shrink(const platform::Input& input) {
  const platform::Touch& t0 = input.touch(0);
  const platform::Touch& t1 = input.touch(1);
  const float previous = glm::length((t0.position - t0.delta) - (t1.position - t1.delta));
  const float current = glm::length(t0.position - t1.position);
  // Fingers 100 pixels apart before and 90 now give 10.
  return previous - current;
}
