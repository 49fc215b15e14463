/*
 * Feeds the shared boarding walk on each physics step with the opponent pickup's boarding flag and
 * this passenger's own five-second permission, and fades to the seated clip on arrival.
 */
#include "rides/AI_Passenger.h"

#include "platform/Engine.h"
#include "rides/boardingWalk.h"
#include "rides/sit_in_AI.h"

namespace rickshaw {

RK_DESCRIBE(AI_Passenger, t) {
  t.field("myAnim", &AI_Passenger::myAnim);
  t.field("destination", &AI_Passenger::destination);
  t.step("fazool", &AI_Passenger::fazool);
}

void AI_Passenger::onStart() {
  agent = object().getComponent<rk::NavAgent>();
  if (agent && destination) agent->setDestination(destination->transform().position());
  // The path is set but held; the walk step releases the agent once boarding runs.
  if (agent) agent->isStopped = true;
  invoke("fazool", 5);
}

void AI_Passenger::onPhysicsStep() {
  sit_in_AI* point = sit_in_AI::instance.get();
  if (!point || !agent || !destination) return;
  // isReached and isOnce go in by reference: arrival clears the first and sets the second, so the
  // fade starts only once.
  if (stepBoardingWalk({myAnim, agent, destination, 1.2f}, point->isReached, once2, isOnce))
    myAnim->crossFade(kSeatedClip, 0.3f);
}

void AI_Passenger::fazool() {
  once2 = true;
}

}  // namespace rickshaw
