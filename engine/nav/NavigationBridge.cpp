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
  if (destinationDirty_) return distance(transform().position(), destination_);
  return remaining_;
}

}  // namespace rk
