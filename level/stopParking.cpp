/*
 * Places and holds the rickshaw at a stop, then frees it again; release leaves the stop's volume
 * disabled.
 */
#include "level/stopParking.h"

#include "platform/Physics.h"
#include "platform/SceneObject.h"
#include "platform/Vehicle.h"

namespace rickshaw::stopParking {

void park(rk::SceneObject& rickshaw, rk::Vec3 spot, const rk::SceneObject& stop,
          rk::Collider* volume) {
  rickshaw.transform().setPosition(spot);
  rickshaw.transform().setLocalRotation(stop.transform().rotation());
  // The assignment replaces all constraints, and release clears them all, so none set before
  // parking survive.
  if (auto body = rickshaw.getComponent<rk::Rigidbody>())
    body->constraints = rk::kFreezePositionX | rk::kFreezePositionZ;
  if (auto vehicle = rk::VehicleController::current) vehicle->engineRunning = false;
  // Callers may pass null to leave volumes alone.
  if (volume) volume->setEnabled(false);
}

void release(rk::SceneObject& rickshaw) {
  if (auto body = rickshaw.getComponent<rk::Rigidbody>()) body->constraints = rk::kFreezeNone;
  if (auto vehicle = rk::VehicleController::current) vehicle->engineRunning = true;
}

}  // namespace rickshaw::stopParking
