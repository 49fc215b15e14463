#pragma once
// The player's driving, as the autopilot drives: before each frame (input slot) the controls the
// player's devices set go to the vehicle driven now (VehicleController::current). A window sets
// them from keys, touches or tilt; a headless run has no player driver.

#include "platform/Engine.h"
#include "platform/Vehicle.h"

namespace rk {

class PlayerDriver final : public System {
 public:
  // Installs itself in the input slot.
  explicit PlayerDriver(Engine& engine);
  ~PlayerDriver() override;
  PlayerDriver(const PlayerDriver&) = delete;
  PlayerDriver& operator=(const PlayerDriver&) = delete;

  VehicleControls controls;  // as the devices say now

  void run(double seconds) override;

 private:
  Engine& engine_;
};

}  // namespace rk
