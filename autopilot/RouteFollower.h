#pragma once
// Follows the route line's points in order, then heads for the target: picks the point to aim at
// and the speed to drive, slowing before corners and coming to a stop at the target.

#include <cstdint>
#include <optional>

#include "autopilot/AutopilotSettings.h"
#include "autopilot/Guidance.h"
#include "platform/Math.h"

namespace rickshaw::autopilot {

struct Aim {
  rk::Vec3 point{0, 0, 0};
  float speed = 0;       // km/h wanted now
  bool arrived = false;  // at the target (or at the end of a line with no target): stand still
};

class RouteFollower {
 public:
  explicit RouteFollower(const AutopilotSettings& settings) : settings_(settings) {}

  // Nothing to aim at when neither a line nor a target shows.
  std::optional<Aim> aim(const Guidance& seen, rk::Vec3 position);
  // Index of the route point being driven to (the size of the line once on to the target).
  std::size_t nextPoint() const { return next_; }

 private:
  void startLine(const Guidance& seen, rk::Vec3 position);
  void passPoints(const Guidance& seen, rk::Vec3 position);
  float cornerSpeed(const Guidance& seen, std::size_t point) const;
  float speedToReach(float speedThere, float metres) const;

  const AutopilotSettings& settings_;
  std::uint64_t line_ = 0;
  std::size_t next_ = 0;
};

}  // namespace rickshaw::autopilot
