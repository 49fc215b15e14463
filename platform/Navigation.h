#pragma once
// Walking figures on the navigation mesh, and waypoint movers for traffic and pedestrians.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rk {

class NavAgent final : public Component {
  RK_COMPONENT(NavAgent)
 public:
  enum class PathStatus { Complete = 0, Partial = 1, Invalid = 2 };
  float speed = 1.5f;  // metres per second
  bool isStopped = false;

  void setDestination(Vec3 destination);
  Vec3 destination() const { return destination_; }
  PathStatus pathStatus() const { return status_; }
  // Metres left along the path; 0 with no path. Between setDestination and the next navigation
  // step, when the path is planned, the distance to the destination across the ground.
  float remainingDistance() const;

 private:
  friend class NavigationBridge;
  Vec3 destination_{0, 0, 0};
  PathStatus status_ = PathStatus::Invalid;
  float remaining_ = 0;
  bool destinationDirty_ = false;
};

// Follows a looped list of waypoints at a speed. Pause has no automatic resume.
class PathMover final : public Component {
  RK_COMPONENT(PathMover)
 public:
  std::vector<Vec3> waypoints;
  float speed = 5;  // metres per second
  bool paused = false;
  bool faceTravel = true;  // turns the object toward the waypoint it heads for
  void pause() { paused = true; }
  void resume() { paused = false; }
  void switchOff() { setEnabled(false); }

 private:
  friend class NavigationBridge;
  std::size_t next_ = 0;
  bool warned_ = false;
};

}  // namespace rk
