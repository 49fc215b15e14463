#include "rides/distanceCalculator.h"

#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(distanceCalculator, t) {
  t.step("calculate", &distanceCalculator::calculate);
}

bool distanceCalculator::start_Calculate = false;
rk::Ref<distanceCalculator> distanceCalculator::instance;

// A scene left in the middle of a ride must not start the next one counting.
void distanceCalculator::onCreate() {
  start_Calculate = false;
}

void distanceCalculator::onStart() {
  instance = this;
  invokeRepeating("calculate", 0.1, 0.5);
}

void distanceCalculator::savePos() {
  lastPosition = transform().position();
}

void distanceCalculator::calculate() {
  if (!start_Calculate) return;
  const rk::Vec3 now = transform().position();
  distanceTraveled +=
      static_cast<double>(rk::distance(now, lastPosition)) / 1000.0;  // metres to km
  lastPosition = now;
}

}  // namespace rickshaw
