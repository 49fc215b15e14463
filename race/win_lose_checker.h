#pragma once
// The race's finish volume. For now only the flag that the race pickup raises; the race fills this
// class in.

#include "platform/Component.h"

namespace rickshaw {

class win_lose_checker : public rk::Behaviour {
  RK_COMPONENT(win_lose_checker)
 public:
  // The player has picked up the race passenger.
  static inline bool isPicked = false;
  bool complete = false;
};

}  // namespace rickshaw
