#include "engine/nav/NavigationBridge.h"

#include "platform/SceneObject.h"

namespace rk {

bool NavigationBridge::takeNewDestination(NavAgent& agent) {
  const bool fresh = agent.destinationDirty_;
  agent.destinationDirty_ = false;
  return fresh;
}

void NavigationBridge::setPath(NavAgent& agent, NavAgent::PathStatus status, float remaining) {
  agent.status_ = status;
  agent.remaining_ = remaining;
}

float NavAgent::remainingDistance() const {
  if (!destinationDirty_) return remaining_;
  // Measured across the ground: a walker stands on the mesh, a little above the surface its
  // destination was taken from, and a figure that re-aims every step must still arrive.
  Vec3 left = destination_ - transform().position();
  left.y = 0;
  return glm::length(left);
}

}  // namespace rk
