#pragma once
// Spins a traffic vehicle's wheel model about its own axes; a stop volume switches it off while
// the vehicle waits.

#include "platform/Component.h"

namespace rickshaw {

class wheelrotate : public rk::Behaviour {
  RK_COMPONENT(wheelrotate)
 public:
  bool Xaxis = false, Yaxis = false, Zaxis = false;
  float speed = 0;               // degrees per second
  bool IsInFixedUpdate = false;  // set: the wheel never spins

  void onPhysicsStep() override;
};

}  // namespace rickshaw
