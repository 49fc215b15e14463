#pragma once
// The physics layer's access to the state that components keep private: the results it writes
// back (velocities, speed, wheel poses) and the requests behaviours leave (a new velocity).

#include <cstdint>
#include <optional>

#include "platform/Physics.h"
#include "platform/Vehicle.h"

namespace rk {

class PhysicsBridge {
 public:
  // A velocity set by a behaviour since the last step, once.
  static std::optional<Vec3> takePendingVelocity(Rigidbody& body);
  // Inline, as the ones below: each body meets them at every step.
  static void setMeasured(Rigidbody& body, Vec3 velocity, Vec3 angularVelocity) {
    body.velocity_ = velocity;
    body.angularVelocity_ = angularVelocity;
  }
  // The pose a body starts a step from, for drawing it between steps; then the version of its
  // transform as the step leaves it (a later change is someone else's move).
  static void setPrevious(Rigidbody& body, Vec3 position, Quat rotation) {
    body.previousPosition_ = position;
    body.previousRotation_ = rotation;
    body.hasPrevious_ = true;
  }
  static void setStepped(Rigidbody& body, std::uint64_t transformVersion) {
    body.steppedVersion_ = transformVersion;
  }
  static void setMeasured(VehicleController& vehicle, float speedKmh, float steerDegrees);
  static WheelPose& wheel(VehicleController& vehicle, std::size_t index);
};

}  // namespace rk
