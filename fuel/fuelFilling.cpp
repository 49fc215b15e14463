#include "fuel/fuelFilling.h"

#include "platform/SceneObject.h"

namespace rickshaw {

rk::Ref<fuelFilling> fuelFilling::instance;

RK_DESCRIBE(fuelFilling, t) {
  t.step("startFillingFuel", &fuelFilling::startFillingFuel)
      .step("hideCollider", &fuelFilling::hideCollider)
      .step("videoReward", &fuelFilling::videoReward);
}

// Paying, releasing and the free refill are built with the fuel station.
void fuelFilling::startFillingFuel() {}
void fuelFilling::hideCollider() {}
void fuelFilling::videoReward() {}

}  // namespace rickshaw
