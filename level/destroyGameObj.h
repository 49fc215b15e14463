#pragma once
// Lets a finished stop remove itself, with its children.

#include "platform/Component.h"

namespace rickshaw {

class destroyGameObj : public rk::Behaviour {
  RK_COMPONENT(destroyGameObj)
 public:
  void destroyThis();
};

}  // namespace rickshaw
