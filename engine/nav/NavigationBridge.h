#pragma once
// The navigation layer's access to the state that NavAgent and PathMover keep private.

#include "platform/Navigation.h"

namespace rk {

class NavigationBridge {
 public:
  // Whether a new destination was set since the last call.
  static bool takeNewDestination(NavAgent& agent);
  static void setPath(NavAgent& agent, NavAgent::PathStatus status, float remaining);
  static std::size_t& nextWaypoint(PathMover& mover) { return mover.next_; }
  static bool& warned(PathMover& mover) { return mover.warned_; }
};

}  // namespace rk
