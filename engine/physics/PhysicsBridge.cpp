#include "engine/physics/PhysicsBridge.h"

namespace rk {

std::optional<Vec3> PhysicsBridge::takePendingVelocity(Rigidbody& body) {
  if (!body.velocityPending_) return std::nullopt;
  body.velocityPending_ = false;
  return body.pendingVelocity_;
}

void PhysicsBridge::setMeasured(Rigidbody& body, Vec3 velocity, Vec3 angularVelocity) {
  body.velocity_ = velocity;
  body.angularVelocity_ = angularVelocity;
}

void PhysicsBridge::setPrevious(Rigidbody& body, Vec3 position, Quat rotation) {
  body.previousPosition_ = position;
  body.previousRotation_ = rotation;
  body.hasPrevious_ = true;
}

void PhysicsBridge::setStepped(Rigidbody& body, std::uint64_t transformVersion) {
  body.steppedVersion_ = transformVersion;
}

void PhysicsBridge::setMeasured(VehicleController& vehicle, float speedKmh, float steerDegrees) {
  vehicle.speed_ = speedKmh;
  vehicle.steerAngle_ = steerDegrees;
}

WheelPose& PhysicsBridge::wheel(VehicleController& vehicle, std::size_t index) {
  return vehicle.wheels_.at(index);
}

}  // namespace rk
