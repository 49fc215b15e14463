#pragma once
// A wheel model that follows one physics wheel of a vehicle each frame.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Vehicle.h"

namespace rickshaw {

class CarWheel : public rk::Behaviour {
  RK_COMPONENT(CarWheel)
 public:
  // The physics wheel: `wheel` of the vehicle `targetWheel` (0 front, 1 rear left, 2 rear right).
  rk::Ref<rk::VehicleController> targetWheel;
  int wheel = 0;

  void onFrame() override;

 private:
  rk::Vec3 wheelPosition{0, 0, 0};
  rk::Quat wheelRotation{1, 0, 0, 0};
};

}  // namespace rickshaw
