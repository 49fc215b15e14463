#include "platform/Steering.h"

#include <algorithm>
#include <cmath>

namespace rk {

namespace {
constexpr float kSpeedGain = 0.25f;        // throttle per km/h below the wanted speed
constexpr float kSlowestTurnShare = 0.4f;  // of the wanted speed, for a turn of 90° or more
}  // namespace

float bearingTo(const Transform& pose, Vec3 point) {
  Vec3 toward = point - pose.position();
  toward.y = 0;
  const Vec3 local = glm::inverse(pose.rotation()) * toward;
  return glm::degrees(std::atan2(local.x, local.z));
}

VehicleControls steerToward(const VehicleController& vehicle, Vec3 point, float wantedSpeed) {
  const float bearing = bearingTo(vehicle.transform(), point);
  const float lock = std::max(vehicle.maxSteerAngle, 1.0f);
  const float turn = std::min(std::abs(bearing) / 90, 1.0f);
  const float wanted = wantedSpeed * (1 - (1 - kSlowestTurnShare) * turn);
  return {.throttle = std::clamp((wanted - vehicle.speed()) * kSpeedGain, -1.0f, 1.0f),
          .steering = std::clamp(bearing / lock, -1.0f, 1.0f),
          .handbrake = 0};
}

}  // namespace rk
