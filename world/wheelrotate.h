#pragma once
// Spins a traffic vehicle's wheel model about its own axes; a stop volume switches it off while
// the vehicle waits.

#include <cstddef>
#include <limits>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rickshaw {

class wheelrotate : public rk::Behaviour {
  RK_COMPONENT(wheelrotate)
 public:
  bool Xaxis = false, Yaxis = false, Zaxis = false;
  float speed = 0;               // degrees per second
  bool IsInFixedUpdate = false;  // set: the wheel never spins

  void onPhysicsStep() override;
  // The physics step of a run of wheels in the engine's list (a vehicle's), in one call.
  static void spinRun(rk::Behaviour* const* run, std::size_t count);

 private:
  void spinBy(float seconds);
  // The turns of the last step, worked out again only when the angle changes (the step's length
  // or the speed): the same angle every step is the usual case.
  float turnDegrees_ = std::numeric_limits<float>::quiet_NaN();
  rk::Quat turnX_{1, 0, 0, 0}, turnY_{1, 0, 0, 0}, turnZ_{1, 0, 0, 0};
};

}  // namespace rickshaw
