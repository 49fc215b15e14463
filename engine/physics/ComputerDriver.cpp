// The race opponent's driving: aim the front wheel at the next waypoint, ease off for sharp
// turns, move on to the following waypoint once close enough.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/Vehicle.h"

namespace rk {

RK_DESCRIBE(ComputerDriver, t) {}

namespace {
constexpr float kSpeedGain = 0.25f;    // throttle per km/h below the wanted speed
constexpr float kSlowestTurnShare = 0.4f;  // of the target speed, for a turn of 90° or more
}  // namespace

void ComputerDriver::drive(VehicleController& vehicle) {
  VehicleControls& c = vehicle.controls;
  if (waypoints.empty()) {
    if (!warned_)
      engine().log().error(fmt::format("the ComputerDriver on '{}' has no waypoints; it holds the "
                                       "vehicle still",
                                       object().path()));
    warned_ = true;
    c = {.throttle = 0, .steering = 0, .handbrake = 1};
    return;
  }
  if (next_ >= waypoints.size()) next_ = 0;
  const Transform& t = vehicle.transform();
  Vec3 toward = waypoints[next_] - t.position();
  toward.y = 0;
  if (glm::length(toward) < reachRadius) {
    next_ = (next_ + 1) % waypoints.size();
    ++passed_;
    toward = waypoints[next_] - t.position();
    toward.y = 0;
  }
  // Bearing of the waypoint in the vehicle's own frame, degrees, positive to the right.
  const Vec3 local = glm::inverse(t.rotation()) * toward;
  const float bearing = glm::degrees(std::atan2(local.x, local.z));
  const float lock = std::max(vehicle.maxSteerAngle, 1.0f);
  const float turn = std::min(std::abs(bearing) / 90, 1.0f);
  const float wanted = targetSpeed * (1 - (1 - kSlowestTurnShare) * turn);
  c.steering = std::clamp(bearing / lock, -1.0f, 1.0f);
  c.throttle = std::clamp((wanted - vehicle.speed()) * kSpeedGain, -1.0f, 1.0f);
  c.handbrake = 0;
}

}  // namespace rk
