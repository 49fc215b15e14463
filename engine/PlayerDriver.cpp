/*
 * Copies the device controls to the current vehicle on each input-slot run, and does nothing while
 * there is none.
 */
#include "engine/PlayerDriver.h"

namespace rk {

PlayerDriver::PlayerDriver(Engine& engine) : engine_(engine) {
  engine_.addSystem(SystemSlot::Input, *this);
}

PlayerDriver::~PlayerDriver() {
  engine_.removeSystem(*this);
}

void PlayerDriver::run(double) {
  if (VehicleController* vehicle = VehicleController::current.get()) vehicle->controls = controls;
}

}  // namespace rk
