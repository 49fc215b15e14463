#pragma once
// A balloon that rises (or sinks) to one height, waits for the next 5-second check there and
// jumps back to where it started.

#include "platform/Component.h"
#include "platform/Routine.h"

namespace rickshaw {

class balloon : public rk::Behaviour {
  RK_COMPONENT(balloon)
 public:
  float speed = 5;  // metres per second
  float startPosY = 0, endPosY = 0;

  void onStart() override;
  void onFrame() override;

  rk::Routine checkPos();

 private:
  void setHeight(float y);
};

}  // namespace rickshaw
