#pragma once
// A volume on a pedestrian (or under it) that makes the pedestrian wait while something is inside.

#include "platform/Component.h"

namespace rickshaw {

class civiliansStopScript : public rk::Behaviour {
  RK_COMPONENT(civiliansStopScript)
 public:
  void onTriggerStay(rk::Collider& other) override;
  void onTriggerExit(rk::Collider& other) override;

  void moveAgain();
};

}  // namespace rickshaw
