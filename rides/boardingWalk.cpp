#include "rides/boardingWalk.h"

#include "platform/SceneObject.h"

namespace rickshaw {

bool stepBoardingWalk(const BoardingWalk& walk, bool& boarding, bool mayBoard, bool& arrived) {
  rk::NavAgent& agent = *walk.agent;
  if (boarding) {
    // Played once as the walk starts: a replay of the playing clip neither rewinds nor changes
    // it, it only queues another fade for the renderer every step.
    if (walk.anim->current() != walk.kWalkClip) walk.anim->play(walk.kWalkClip);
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
