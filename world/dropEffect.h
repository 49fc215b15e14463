#pragma once
// One water drop on the lens: it swells where it was shown, slides down after a while, and goes
// back to its start.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rickshaw {

class dropEffect : public rk::Behaviour {
  RK_COMPONENT(dropEffect)
 public:
  // Local to the drop's parent.
  rk::Vec3 startSize{0, 0, 0};
  rk::Vec3 startPos{0, 0, 0};
  float fall_speed = 1;
  rk::Vec3 finalPosition{0, 0, 0};
  float fall_time = 1;  // seconds from being shown to the fall
  bool fall = false;
  rk::Vec3 finalSize{1, 1, 1};
  float sizeUpTime = 1;  // size units per second

  void onShow() override;
  void onFrame() override;

  void animate();
  void stopAnimation();
};

}  // namespace rickshaw
