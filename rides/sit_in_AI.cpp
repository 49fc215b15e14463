/*
 * Holds the race opponent at its pickup. Entry freezes its body and stops its engine, and three
 * seconds later hideCollider undoes both, then removes the stop and the route line.
 */
#include "rides/sit_in_AI.h"

#include "level/destroyGameObj.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Vehicle.h"
#include "rides/rideHelpers.h"

namespace rickshaw {

rk::Ref<sit_in_AI> sit_in_AI::instance;

RK_DESCRIBE(sit_in_AI, t) {
  t.field("parkingObj", &sit_in_AI::parkingObj);
  t.field("passengers", &sit_in_AI::passengers);
  t.step("hideCollider", &sit_in_AI::hideCollider);
}

void sit_in_AI::onStart() {
  instance = this;
  AI = engine().findWithTag("opponent");
}

// The opponent is held where it stops, not moved onto a marker, and the volume stays on.
void sit_in_AI::onTriggerEnter(rk::Collider& other) {
  // The entering collider is recognised by the tag "AI", but what gets held is the object found
  // under "opponent" at start.
  if (!other.object().compareTag("AI") || !AI) return;
  isReached = true;
  // Only horizontal movement is frozen; height and rotation stay free.
  if (auto body = AI->getComponent<rk::Rigidbody>())
    body->constraints = rk::kFreezePositionX | rk::kFreezePositionZ;
  if (auto vehicle = AI->getComponent<rk::VehicleController>()) vehicle->engineRunning = false;
  parkingObj->setActive(false);
  invoke("hideCollider", 3);
}

void sit_in_AI::hideCollider() {
  isReached = false;
  if (AI) {
    // Clears every constraint on the body, not just the two set on entry.
    if (auto body = AI->getComponent<rk::Rigidbody>()) body->constraints = rk::kFreezeNone;
    if (auto vehicle = AI->getComponent<rk::VehicleController>()) vehicle->engineRunning = true;
  }
  object().parent()->getComponent<destroyGameObj>()->destroyThis();
  destroyRouteLine(engine());
}

}  // namespace rickshaw
