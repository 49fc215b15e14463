#pragma once
// A fail volume placed in a level: entering it fails the level, every time.

#include "platform/Component.h"
#include "platform/Physics.h"

namespace rickshaw {

class levelFail : public rk::Behaviour {
  RK_COMPONENT(levelFail)
 public:
  void onTriggerEnter(rk::Collider& other) override;
};

}  // namespace rickshaw
