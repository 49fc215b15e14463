#pragma once
// The drivable three-wheeler and its chase camera. Every driver (the player's input, the
// autopilot, tests, the race opponent's computer driver) fills VehicleControls; the vehicle reads
// them at each physics step.

#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/SceneObject.h"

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
  // Set by the game while it holds the vehicle (an empty tank): the handbrake is full on at every
  // step, whatever the driver's controls say. The game is this hold's one owner.
  bool held = false;

  // Wheel mounts in the vehicle's own axes, metres from the body's origin (+Z forward). The wheel
  // hangs below its mount by up to the suspension length.
  Vec3 frontWheel{0, 0.35f, 1.0f};
  Vec3 rearLeftWheel{-0.55f, 0.35f, -0.85f};
  Vec3 rearRightWheel{0.55f, 0.35f, -0.85f};
  float wheelRadius = 0.22f;       // metres
  float suspensionLength = 0.25f;  // metres of travel at rest
  float suspensionStiffness = 45;  // spring force per kg of vehicle per metre compressed
  float acceleration = 4.5f;       // m/s² of drive at full throttle
  float reverseSpeed = 15;         // km/h, top speed backwards
  float brakeDeceleration = 8;     // m/s² with the handbrake full on
  float maxSteerAngle = 35;        // degrees at walking pace
  float highSpeedSteerAngle = 12;  // degrees at top speed: keeps fast turns from tipping over
  float grip = 1.6f;               // tyre friction: sideways force limit per unit of load

  Ref<Rigidbody> body() const { return object().getComponent<Rigidbody>(); }
  // Forward speed in km/h (negative when reversing).
  float speed() const { return speed_; }
  // Three wheels: 0 front (steered), 1 rear left, 2 rear right (driven). World poses.
  const std::vector<WheelPose>& wheels() const { return wheels_; }
  // Degrees the front wheel is turned now (positive: right).
  float steerAngle() const { return steerAngle_; }

 private:
  friend class PhysicsBridge;
  float speed_ = 0;
  float steerAngle_ = 0;
  std::vector<WheelPose> wheels_ = std::vector<WheelPose>(3);
};

// A course for computer drivers, laid out in the scene: the object's children, in order, are its
// waypoints, driven at the course's own pace.
class DrivingCourse final : public Component {
  RK_COMPONENT(DrivingCourse)
 public:
  float targetSpeed = 35;  // km/h
  // World positions of the children, in order.
  std::vector<Vec3> waypoints() const;
};

// A computer driver: steers the VehicleController on its own object around a closed course of
// waypoints at a target speed (the race opponent). It fills the vehicle's controls at every
// physics step while it is enabled; the vehicle's engine flag still decides whether it moves.
class ComputerDriver final : public Component {
  RK_COMPONENT(ComputerDriver)
 public:
  std::vector<Vec3> waypoints;  // world positions in driving order; the last leads to the first
  float targetSpeed = 35;       // km/h
  float reachRadius = 4;        // metres: a waypoint closer than this counts as passed
  // Courses laid out in the scene (objects with a DrivingCourse), one per race level, say: the
  // first shown one replaces the waypoints and the target speed, from its first waypoint on.
  std::vector<Ref<SceneObject>> courses;

  // The waypoint being driven to, and how many waypoints have been passed in all.
  std::size_t nextWaypoint() const { return next_; }
  int waypointsPassed() const { return passed_; }

  // One physics step of driving: fills `vehicle.controls`.
  void drive(VehicleController& vehicle);

 private:
  void followShownCourse();

  std::size_t next_ = 0;
  int passed_ = 0;
  bool warned_ = false;
  ObjectId following_;
};

// Chases VehicleController::current. While disabled, behaviours move its object freely.
class FollowCamera final : public Component {
  RK_COMPONENT(FollowCamera)
 public:
  enum class Mode { ThirdPerson, WheelView };
  Mode mode = Mode::ThirdPerson;
  float distance = 6;                    // metres behind, third-person
  float height = 2.5f;                   // metres above, third-person
  Vec3 wheelViewOffset{0, 1.3f, 0.45f};  // driver's eye in the vehicle's own axes, metres
  float followSharpness = 5;             // 1/s: how quickly the third-person camera closes the gap

  // Moves the camera's object after the vehicle for `seconds`, behind the vehicle's pose as it
  // is drawn `fraction` of a physics step after the last; the camera system calls it after each
  // frame. A first chase (or a change of vehicle) jumps straight to the place behind it.
  void chase(float seconds, float fraction);

 private:
  Vec3 follow(Vec3 from, Vec3 wanted, float seconds) const;
  ObjectId chased_;
  std::optional<Vec3> lastWanted_;  // where the third-person camera wanted to be last frame
};

}  // namespace rk
