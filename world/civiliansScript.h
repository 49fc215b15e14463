#pragma once
// A pedestrian that falls over when something runs into it, gets up and walks on.

#include "platform/Component.h"

namespace rickshaw {

class civiliansScript : public rk::Behaviour {
  RK_COMPONENT(civiliansScript)
 public:
  void onTriggerEnter(rk::Collider& other) override;
  void onTriggerExit(rk::Collider& other) override;

  void standUP();
  void moveAgain();
};

}  // namespace rickshaw
