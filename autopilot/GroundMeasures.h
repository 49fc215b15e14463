#pragma once
// How the autopilot measures the way ahead: distances on the ground (heights left out, as a
// slope or a kerb does not make a stop farther) and speeds in km/h, as the rickshaw reports them.

#include <algorithm>
#include <cmath>

#include "platform/Math.h"

namespace rickshaw::autopilot {

inline constexpr float kKmhPerMs = 3.6f;

inline rk::Vec3 flat(rk::Vec3 v) {
  return {v.x, 0, v.z};
}

inline float flatDistance(rk::Vec3 a, rk::Vec3 b) {
  return glm::length(flat(a - b));
}

// The fastest speed now (km/h) from which braking at `braking` m/s² still gets down to
// `speedThere` (km/h) within `metres`; no room left (or less) leaves `speedThere`.
inline float brakingSpeed(float speedThere, float metres, float braking) {
  const float there = speedThere / kKmhPerMs;
  return std::sqrt(there * there + 2 * braking * std::max(metres, 0.0f)) * kKmhPerMs;
}

}  // namespace rickshaw::autopilot
