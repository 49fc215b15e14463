#pragma once
// The physics layer's access to the state that components keep private: the results it writes
// back (velocities, speed, wheel poses) and the requests behaviours leave (a new velocity).

#include <optional>

#include "platform/Physics.h"
#include "platform/Vehicle.h"

namespace rk {

class PhysicsBridge {
 public:
  // A velocity set by a behaviour since the last step, once.
  static std::optional<Vec3> takePendingVelocity(Rigidbody& body);
  static void setMeasured(Rigidbody& body, Vec3 velocity, Vec3 angularVelocity);
  static void setMeasured(VehicleController& vehicle, float speedKmh, float steerDegrees);
  static WheelPose& wheel(VehicleController& vehicle, std::size_t index);
};

}  // namespace rk
