#pragma once
// The trip-distance meter: rides along with the rickshaw and samples its position twice a second
// while passengers are aboard.

#include "platform/Component.h"
#include "platform/Math.h"

namespace rickshaw {

class distanceCalculator final : public rk::Behaviour {
  RK_COMPONENT(distanceCalculator)
 public:
  // Passengers are aboard: set at each pickup, cleared at each drop-off.
  static bool start_Calculate;
  static rk::Ref<distanceCalculator> instance;

  rk::Vec3 lastPosition{0, 0, 0};
  double distanceTraveled = 0;  // kilometres, all rides of the level

  void onCreate() override;
  void onStart() override;
  void savePos();
  void calculate();
};

}  // namespace rickshaw
