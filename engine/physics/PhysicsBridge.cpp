/*
 * Hands values between the physics step and the private fields of bodies and vehicles.
 */
#include "engine/physics/PhysicsBridge.h"

namespace rk {

std::optional<Vec3> PhysicsBridge::takePendingVelocity(Rigidbody& body) {
  if (!body.velocityPending_) return std::nullopt;
  // Cleared so that the next step does not apply the same request again.
  body.velocityPending_ = false;
  return body.pendingVelocity_;
}

void PhysicsBridge::setMeasured(VehicleController& vehicle, float speedKmh, float steerDegrees) {
  vehicle.speed_ = speedKmh;
  vehicle.steerAngle_ = steerDegrees;
}

WheelPose& PhysicsBridge::wheel(VehicleController& vehicle, std::size_t index) {
  return vehicle.wheels_.at(index);
}

}  // namespace rk
