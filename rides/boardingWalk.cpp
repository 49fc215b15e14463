#include "rides/boardingWalk.h"

#include "platform/SceneObject.h"

namespace rickshaw {

bool stepBoardingWalk(const BoardingWalk& walk, bool& boarding, bool mayBoard, bool& arrived) {
  rk::NavAgent& agent = *walk.agent;
  if (boarding) {
    walk.anim->play("walk");
    agent.setDestination(walk.seat->transform().position());
    agent.isStopped = false;
  }
  if (agent.pathStatus() != rk::NavAgent::PathStatus::Complete ||
      agent.remainingDistance() > walk.reach || !mayBoard || arrived)
    return false;
  arrived = true;
  agent.isStopped = true;
  boarding = false;
  return true;
}

}  // namespace rickshaw
