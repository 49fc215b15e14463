#include "autopilot/RouteFollower.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "autopilot/GroundMeasures.h"

namespace rickshaw::autopilot {

namespace {

// Degrees the way turns at `at`, coming from `from` and going on to `to` (0: straight on).
float turnAngle(rk::Vec3 from, rk::Vec3 at, rk::Vec3 to) {
  const rk::Vec3 in = flat(at - from), out = flat(to - at);
  const float lengths = glm::length(in) * glm::length(out);
  if (lengths < 1e-4f) return 0;
  return glm::degrees(std::acos(std::clamp(glm::dot(in, out) / lengths, -1.0f, 1.0f)));
}

}  // namespace

std::optional<Aim> RouteFollower::aim(const Guidance& seen, rk::Vec3 position) {
  if (seen.line != line_) startLine(seen, position);
  passPoints(seen, position);
  const std::size_t count = seen.points.size();
  if (next_ >= count && !seen.target) {
    if (count == 0) return std::nullopt;
    // A line with no target: its last point is where to stop.
    const rk::Vec3 end = seen.points.back();
    const float left = flatDistance(position, end);
    return Aim{end, speedToReach(0, left - settings_.stopRadius), left <= settings_.stopRadius};
  }
  if (next_ >= count) {
    const float left = flatDistance(position, *seen.target);
    return Aim{*seen.target, speedToReach(0, left - settings_.stopRadius),
               left <= settings_.stopRadius};
  }
  // On the line: the slowest of what the coming corners and the final stop allow.
  float speed = settings_.cruiseSpeed;
  // Still rounding the corner just passed: no speeding up until out of it.
  if (next_ > 0 && flatDistance(position, seen.points[next_ - 1]) < settings_.reachRadius)
    speed = cornerSpeed(seen, next_ - 1);
  float metres = flatDistance(position, seen.points[next_]);
  for (std::size_t i = next_; i < count; ++i) {
    if (i > next_) metres += flatDistance(seen.points[i - 1], seen.points[i]);
    speed = std::min(speed, speedToReach(cornerSpeed(seen, i), metres - settings_.reachRadius));
  }
  if (seen.target) {
    metres += flatDistance(seen.points.back(), *seen.target);
    speed = std::min(speed, speedToReach(0, metres - settings_.stopRadius));
  }
  return Aim{seen.points[next_], speed, false};
}

// A new line: drive to its point nearest to us, and along it from there.
void RouteFollower::startLine(const Guidance& seen, rk::Vec3 position) {
  line_ = seen.line;
  next_ = 0;
  float best = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < seen.points.size(); ++i)
    if (const float d = flatDistance(position, seen.points[i]); d < best) {
      best = d;
      next_ = i;
    }
}

// A point is passed once it is close, or once we are beyond it along the way on.
void RouteFollower::passPoints(const Guidance& seen, rk::Vec3 position) {
  const std::size_t count = seen.points.size();
  while (next_ < count) {
    const rk::Vec3 p = seen.points[next_];
    const bool close = flatDistance(position, p) < settings_.reachRadius;
    const rk::Vec3 onward = next_ + 1 < count ? seen.points[next_ + 1] : seen.target.value_or(p);
    const rk::Vec3 from = flat(position - p);
    // Only a point with one before it can be left behind; the first one must be reached, or a
    // line that starts at a corner ahead would be cut straight through the block.
    const bool beyond = next_ > 0 && glm::dot(from, flat(onward - p)) > 0 &&
                        glm::dot(from, flat(seen.points[next_ - 1] - p)) < 0;
    if (!close && !beyond) return;
    ++next_;
  }
}

float RouteFollower::cornerSpeed(const Guidance& seen, std::size_t point) const {
  const std::size_t count = seen.points.size();
  if (point == 0) return settings_.cruiseSpeed;
  const bool last = point + 1 >= count;
  if (last && !seen.target) return 0;
  const rk::Vec3 onward = last ? *seen.target : seen.points[point + 1];
  const float share =
      std::min(turnAngle(seen.points[point - 1], seen.points[point], onward) / 90, 1.0f);
  return settings_.cruiseSpeed + (settings_.cornerSpeed - settings_.cruiseSpeed) * share;
}

// The fastest speed now from which steady braking still gets down to `speedThere` in `metres`.
float RouteFollower::speedToReach(float speedThere, float metres) const {
  return std::min(brakingSpeed(speedThere, metres, settings_.braking), settings_.cruiseSpeed);
}

}  // namespace rickshaw::autopilot
