#pragma once
// How the autopilot measures the way ahead: distances on the ground (heights left out, as a
// slope or a kerb does not make a stop farther) and speeds in km/h, as the rickshaw reports them.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Math.h"

namespace rickshaw::autopilot {

inline constexpr float kKmhPerMs = 3.6f;

inline rk::Vec3 flat(rk::Vec3 v) {
  return {v.x, 0, v.z};
}

inline float flatDistance(rk::Vec3 a, rk::Vec3 b) {
  return glm::length(flat(a - b));
}

// The largest float whose root rounds to `reach` or less: a squared distance above it is one whose
// root is above `reach`, to the bit, without taking the root (the root only grows with its input).
inline float squaredReach(float reach) {
  constexpr float kUp = std::numeric_limits<float>::infinity();
  float s = reach * reach;
  while (std::sqrt(std::nextafter(s, kUp)) <= reach) s = std::nextafter(s, kUp);
  while (std::sqrt(s) > reach) s = std::nextafter(s, 0.0f);
  return s;
}

// The fastest speed now (km/h) from which braking at `braking` m/s² still gets down to
// `speedThere` (km/h) within `metres`; no room left (or less) leaves `speedThere`.
inline float brakingSpeed(float speedThere, float metres, float braking) {
  const float there = speedThere / kKmhPerMs;
  return std::sqrt(there * there + 2 * braking * std::max(metres, 0.0f)) * kKmhPerMs;
}

}  // namespace rickshaw::autopilot
