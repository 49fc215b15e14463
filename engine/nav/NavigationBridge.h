#pragma once
// The navigation layer's access to the state that NavAgent and PathMover keep private.

#include "platform/Navigation.h"

namespace rk {

class NavigationBridge {
 public:
  // Whether a new destination was set since the last call. Inline, like setPath: the walkers'
  // step asks for each walker every step.
  static bool takeNewDestination(NavAgent& agent) {
    const bool fresh = agent.destinationDirty_;
    agent.destinationDirty_ = false;
    return fresh;
  }
  static void setPath(NavAgent& agent, NavAgent::PathStatus status, float remaining) {
    agent.status_ = status;
    agent.remaining_ = remaining;
  }
  static std::size_t& nextWaypoint(PathMover& mover) { return mover.next_; }
  static bool& warned(PathMover& mover) { return mover.warned_; }
};

}  // namespace rk
