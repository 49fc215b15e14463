#pragma once
// What the player sees of the way to go: the points of the shown route line (the object tagged
// "path") and the place the arrow points at (the object tagged "target").

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Engine.h"
#include "platform/Math.h"

namespace rickshaw::autopilot {

struct Guidance {
  std::uint64_t line = 0;  // which route line: a new line gets a new number; 0 when none shows
  std::vector<rk::Vec3> points;
  std::optional<rk::Vec3> target;
};

Guidance readGuidance(const rk::Engine& engine);

}  // namespace rickshaw::autopilot
