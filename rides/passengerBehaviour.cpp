/*
 * Takes a waiting passenger from standing to climbing in and then out of sight. Each physics step
 * passes the pickup point's boarding flag and the passenger's own timer flag to the shared walk;
 * arrival starts the climbing clip and a timer that hides the figure.
 */
#include "rides/passengerBehaviour.h"

#include "platform/Engine.h"
#include "rides/boardingWalk.h"
#include "rides/readyToSit.h"
#include "state/progress.h"
#include "state/storedKeys.h"

namespace rickshaw {

RK_DESCRIBE(passengerBehaviour, t) {
  t.field("myAnim", &passengerBehaviour::myAnim);
  t.field("fadeOutImg", &passengerBehaviour::fadeOutImg);
  t.step("hideObj", &passengerBehaviour::hideObj)
      .step("fazool", &passengerBehaviour::fazool)
      .step("fadeOut", &passengerBehaviour::fadeOut);
}

void passengerBehaviour::onStart() {
  agent = object().getComponent<rk::NavAgent>();
  destination = engine().findWithTag("destination");
  if (agent && destination) agent->setDestination(destination->transform().position());
  if (agent) agent->isStopped = true;
  invoke("fazool", 5);
}

void passengerBehaviour::onPhysicsStep() {
  readyToSit* point = readyToSit::instance.get();
  if (!point || !destination || !agent) return;
  // The first to arrive ends the walk for both; the other keeps walking its path.
  if (stepBoardingWalk({myAnim, agent, destination, 0.2f}, point->isReached, once2, isOnce)) {
    myAnim->crossFade("enteringCar", 0.3f);
    // The delay lets the climbing clip be seen before the figure disappears.
    invoke("hideObj", 1.7);
  }
}

void passengerBehaviour::hideObj() {
  // With rickshaw 5 selected, the pickup point's seated passengers are activated in the same call
  // that hides this one.
  if (selectedRickshaw(engine().store()) == 5)
    if (readyToSit* point = readyToSit::instance.get()) point->activeSittingPassengers();
  object().setActive(false);
}

void passengerBehaviour::fazool() {
  // Holds back boarding, not walking: a passenger within reach after three seconds climbs in on
  // the first physics step after five.
  once2 = true;
}

void passengerBehaviour::fadeOut() {
  // Switched off first so that the next call is a real activation even when the image was already
  // showing.
  fadeOutImg->setActive(false);
  fadeOutImg->setActive(true);
}

}  // namespace rickshaw
