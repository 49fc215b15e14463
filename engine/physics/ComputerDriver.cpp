// The race opponent's driving: aim the front wheel at the next waypoint, ease off for sharp
// turns, move on to the following waypoint once close enough.
#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/Steering.h"
#include "platform/Vehicle.h"

namespace rk {

RK_DESCRIBE(DrivingCourse, t) {
  t.field("targetSpeed", &DrivingCourse::targetSpeed).range(0, kFastestKmh);
}

RK_DESCRIBE(ComputerDriver, t) {
  t.field("waypoints", &ComputerDriver::waypoints);
  t.field("targetSpeed", &ComputerDriver::targetSpeed).range(0, kFastestKmh);
  t.field("reachRadius", &ComputerDriver::reachRadius).atLeast(0);
  t.field("courses", &ComputerDriver::courses);
}

std::vector<Vec3> DrivingCourse::waypoints() const {
  std::vector<Vec3> out;
  for (const auto& child : object().children()) out.push_back(child->transform().position());
  return out;
}

// Takes the first active entry that has a DrivingCourse. Its waypoints and speed are copied only
// when it is not the one already followed, so progress is kept and later edits to that course go
// unnoticed. With no such entry, the present waypoints and speed stay.
void ComputerDriver::followShownCourse() {
  for (const auto& o : courses) {
    if (!o || !o->activeInHierarchy()) continue;
    auto course = o->getComponent<DrivingCourse>();
    if (!course) continue;
    if (o->id() == following_) return;
    following_ = o->id();
    waypoints = course->waypoints();
    targetSpeed = course->targetSpeed;
    next_ = 0;
    return;
  }
}

void ComputerDriver::drive(VehicleController& vehicle) {
  VehicleControls& c = vehicle.controls;
  followShownCourse();
  if (waypoints.empty()) {
    if (!warned_)
      engine().log().error(
          fmt::format("the ComputerDriver on '{}' has no waypoints; it holds the "
                      "vehicle still",
                      object().path()));
    warned_ = true;
    c = {.throttle = 0, .steering = 0, .handbrake = 1};
    return;
  }
  // The list may have become shorter since the last call; the index then starts over.
  if (next_ >= waypoints.size()) next_ = 0;
  const Transform& t = vehicle.transform();
  Vec3 toward = waypoints[next_] - t.position();
  // Height is left out, so a waypoint above or below the vehicle can still be reached.
  toward.y = 0;
  if (glm::length(toward) < reachRadius) {
    // The course is a loop: with 4 waypoints, index 3 is followed by 0. The steering below already
    // aims at the new one.
    next_ = (next_ + 1) % waypoints.size();
    ++passed_;
  }
  c = steerToward(vehicle, waypoints[next_], targetSpeed);
}

}  // namespace rk
