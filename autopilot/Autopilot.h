#pragma once
// A bot player. Called once per frame, before the frame runs, it does what a person at the screen
// would: it reads the shown route line, the arrow's target, the fuel gauge and the shown buttons,
// fills the controls of the vehicle the player drives (VehicleController::current), restarts a
// stalled engine as the player's start button does, and taps buttons through rk::tap. It never
// moves the rickshaw or writes game state.

#include <functional>
#include <optional>
#include <string>

#include "autopilot/AutopilotSettings.h"
#include "autopilot/ButtonPresser.h"
#include "autopilot/HazardWatch.h"
#include "autopilot/RaceDriver.h"
#include "autopilot/RouteFollower.h"
#include "autopilot/StuckWatch.h"
#include "platform/Engine.h"
#include "platform/Vehicle.h"

namespace rickshaw::autopilot {

class Autopilot {
 public:
  Autopilot(rk::Engine& engine, AutopilotSettings settings);

  // One frame's worth of playing, `seconds` long.
  void update(double seconds);

  // Told of every button it taps ("answer" and the button's path), for narration.
  std::function<void(const Press&)> onPress;
  // Presses the buttons it chooses this way instead of tapping them.
  void pressWith(PressButton press) { buttons_.pressButton = std::move(press); }

  const AutopilotSettings& settings() const { return settings_; }
  std::optional<float> gauge() const;
  int recoveries() const { return stuck_.recoveries(); }
  bool reversing() const { return stuck_.reversing(); }
  const RouteFollower& route() const { return route_; }
  const HazardWatch& hazards() const { return hazards_; }
  const RaceDriver& race() const { return race_; }

 private:
  void drive(rk::VehicleController& vehicle, double seconds);
  bool parked(const rk::VehicleController& vehicle) const;
  void startEngineWhenStalled(rk::VehicleController& vehicle, double seconds);

  rk::Engine& engine_;
  AutopilotSettings settings_;
  RouteFollower route_{settings_};
  HazardWatch hazards_{settings_.braking};
  RaceDriver race_{settings_};
  StuckWatch stuck_;
  ButtonPresser buttons_{settings_};
  double engineOffFor_ = 0;
  float recoverySteering_ = 0;
};

}  // namespace rickshaw::autopilot
