#pragma once
// The drivable three-wheeler and its chase camera. Every driver (the player's input, the
// autopilot, tests, the race opponent's computer driver) fills VehicleControls; the vehicle reads
// them at each physics step.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Physics.h"

namespace rk {

struct VehicleControls {
  float throttle = 0;   // -1 (full reverse) to 1 (full throttle)
  float steering = 0;   // -1 (full left) to 1 (full right)
  float handbrake = 0;  // 0 to 1
};

// How the player's steering value is produced on a phone; process-wide, not stored.
enum class SteeringStyle { TouchScreen, Tilt };

struct WheelPose {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
};

class VehicleController final : public Component {
  RK_COMPONENT(VehicleController)
 public:
  // The vehicle the player drives now.
  static Ref<VehicleController> current;
  static SteeringStyle steeringStyle;

  bool engineRunning = true;  // clear: no drive, whatever the throttle
  bool engineSound = true;
  float maxSpeed = 45;  // km/h
  VehicleControls controls;

  Ref<Rigidbody> body() const { return object().getComponent<Rigidbody>(); }
  // Forward speed in km/h (negative when reversing).
  float speed() const { return speed_; }
  // Three wheels: 0 front (steered), 1 rear left, 2 rear right (driven).
  const std::vector<WheelPose>& wheels() const { return wheels_; }

 private:
  friend class PhysicsBridge;
  float speed_ = 0;
  std::vector<WheelPose> wheels_ = std::vector<WheelPose>(3);
};

// Chases VehicleController::current. While disabled, behaviours move its object freely.
class FollowCamera final : public Component {
  RK_COMPONENT(FollowCamera)
 public:
  enum class Mode { ThirdPerson, WheelView };
  Mode mode = Mode::ThirdPerson;
  float distance = 6;  // metres behind, third-person
  float height = 2.5f;  // metres above, third-person
};

}  // namespace rk
