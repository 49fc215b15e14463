#pragma once
// Placed on some pedestrians; it does nothing.

#include "platform/Component.h"

namespace rickshaw {

class PEDestoryTimed : public rk::Behaviour {
  RK_COMPONENT(PEDestoryTimed)
};

}  // namespace rickshaw
