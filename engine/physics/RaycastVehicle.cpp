#include "engine/physics/RaycastVehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsBridge.h"
#include "engine/physics/RayTest.h"
#include "engine/physics/VehicleStep.h"

namespace rk {
namespace {

constexpr float kGravity = 9.81f;            // m/s²
constexpr float kRollingDrag = 0.4f;         // m/s² of slowing when nothing drives the wheels
constexpr float kTaper = 5;                  // km/h below a top speed where the drive fades out
constexpr float kSteerRate = 150;            // degrees per second the front wheel turns
constexpr float kRollInfluence = 0.1f;       // share of the tyres' side force that rolls the body
constexpr float kCompressionDamping = 0.3f;  // fractions of critical damping
constexpr float kReboundDamping = 0.5f;
constexpr float kKmhPerMs = 3.6f;

const btVector3 kDown(0, -1, 0);
// Bullet's wheel frame: the axle points left, so that up × axle is forward (+Z).
const btVector3 kAxle(-1, 0, 0);

}  // namespace

void RaycastVehicle::WheelRaycaster::gatherUnderWheels() {
  // Bullet's setMin and setMax, coordinate by coordinate, without a branch for each.
  btScalar low[3] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
  btScalar high[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
  const auto take = [&](const btVector3& p) {
    for (int k = 0; k < 3; ++k) {
      low[k] = p[k] < low[k] ? p[k] : low[k];
      high[k] = high[k] < p[k] ? p[k] : high[k];
    }
  };
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    const btWheelInfo& w = vehicle_->m_wheelInfo[i];
    const btVector3& from = w.m_raycastInfo.m_hardPointWS;
    take(from);
    take(from +
         w.m_raycastInfo.m_wheelDirectionWS * (w.m_suspensionRestLength1 + w.m_wheelsRadius));
  }
  struct Gather : btBroadphaseAabbCallback {
    Gather(std::vector<RayTarget>& out, const btCollisionObject& self) : out_(out), self_(self) {}
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      // Triggers and the vehicle's own body do not carry wheels.
      if (o != &self_ && o->hasContactResponse()) out_.emplace_back(*o);
      return true;
    }
    std::vector<RayTarget>& out_;
    const btCollisionObject& self_;
  } gather(under_, chassis_);
  under_.clear();
  world_.getBroadphase()->aabbTest(btVector3(low[0], low[1], low[2]),
                                   btVector3(high[0], high[1], high[2]), gather);
}

void* RaycastVehicle::WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                                              btVehicleRaycasterResult& result) {
  if (vehicle_->getNumWheels() > 0 && from == vehicle_->m_wheelInfo[0].m_raycastInfo.m_hardPointWS)
    gatherUnderWheels();
  // The nearest solid surface among those under the wheels, as the world's ray test finds it.
  btCollisionWorld::ClosestRayResultCallback nearest(from, to);
  btVector3 low = from, high = from;
  low.setMin(to);
  high.setMax(to);
  for (const RayTarget& target : under_) {
    if (nearest.m_closestHitFraction == 0) break;
    const btBroadphaseProxy* proxy = target.object().getBroadphaseHandle();
    if (!TestAabbAgainstAabb2(low, high, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
    target.test(from, to, nearest);
  }
  return wheelHit(nearest, result);
}

RaycastVehicle::RaycastVehicle(btDynamicsWorld& world, btRigidBody& chassis,
                               const VehicleController& vehicle)
    : world_(world), chassis_(chassis), raycaster_(world, chassis) {
  vehicle_ = std::make_unique<VehicleStep>(tuning_, chassis_, raycaster_);
  raycaster_.setVehicle(*vehicle_);
  vehicle_->setCoordinateSystem(0, 1, 2);
  layout_[0] = vehicle.frontWheel;
  layout_[1] = vehicle.rearLeftWheel;
  layout_[2] = vehicle.rearRightWheel;
  radius_ = vehicle.wheelRadius;
  suspension_ = vehicle.suspensionLength;
  for (int i = 0; i < 3; ++i)
    vehicle_->addWheel(toBt(layout_[i]), kDown, kAxle, suspension_, radius_, tuning_, i == 0);
  // Bullet leaves a new wheel's ray state unset, yet places the wheel by its suspension length
  // before the first ray is cast: the wheel's first pose would follow whatever the memory held
  // (a second level in one process drew its wheels elsewhere). Start every wheel at rest.
  vehicle_->resetSuspension();
  for (int i = 0; i < 3; ++i) vehicle_->updateWheelTransform(i, false);
  world_.addAction(vehicle_.get());
}

RaycastVehicle::~RaycastVehicle() {
  world_.removeAction(vehicle_.get());
}

bool RaycastVehicle::sameLayout(const VehicleController& v) const {
  return layout_[0] == v.frontWheel && layout_[1] == v.rearLeftWheel &&
         layout_[2] == v.rearRightWheel && radius_ == v.wheelRadius &&
         suspension_ == v.suspensionLength;
}

void RaycastVehicle::tuneWheels(const VehicleController& v, float mass) {
  // Nothing else writes the tuning: unchanged settings leave it as it stands.
  const Tuning now{v.suspensionStiffness, v.grip, mass};
  if (tuned_ && sameBits(now, tunedFor_)) return;
  tuned_ = true;
  tunedFor_ = now;
  const float stiffness = std::max(v.suspensionStiffness, 1.0f);
  const float critical = 2 * std::sqrt(stiffness);
  for (int i = 0; i < 3; ++i) {
    btWheelInfo& w = vehicle_->m_wheelInfo[i];
    w.m_suspensionStiffness = stiffness;
    w.m_wheelsDampingCompression = critical * kCompressionDamping;
    w.m_wheelsDampingRelaxation = critical * kReboundDamping;
    w.m_frictionSlip = std::max(v.grip, 0.0f);
    w.m_rollInfluence = kRollInfluence;
    w.m_maxSuspensionTravelCm = suspension_ * 100;
    // Hard landings may press a wheel with several times its share of the weight.
    w.m_maxSuspensionForce = mass * kGravity * 6;
  }
}

float RaycastVehicle::forwardSpeedKmh() const {
  const btVector3 forward = chassis_.getWorldTransform().getBasis().getColumn(2);
  return static_cast<float>(chassis_.getLinearVelocity().dot(forward)) * kKmhPerMs;
}

void RaycastVehicle::steer(const VehicleController& v, float speedKmh, float seconds) {
  // Less lock at speed, so that a full turn at the top speed stays on three wheels.
  const float pace = v.maxSpeed > 0 ? std::clamp(std::abs(speedKmh) / v.maxSpeed, 0.0f, 1.0f) : 0;
  const float lock = v.maxSteerAngle + (v.highSpeedSteerAngle - v.maxSteerAngle) * pace;
  const float target = std::clamp(v.controls.steering, -1.0f, 1.0f) * lock;
  steerDegrees_ = moveTowards(steerDegrees_, target, kSteerRate * seconds);
  // A positive turn about +Y swings +Z (forward) toward +X: to the right.
  vehicle_->m_wheelInfo[0].m_steering = glm::radians(steerDegrees_);
}

void RaycastVehicle::applyControls(const VehicleController& v, float mass, float seconds) {
  tuneWheels(v, mass);
  const float speed = forwardSpeedKmh();
  steer(v, speed, seconds);

  const float throttle = std::clamp(v.controls.throttle, -1.0f, 1.0f);
  const float handbrake = v.held ? 1.0f : std::clamp(v.controls.handbrake, 0.0f, 1.0f);
  float drive = 0;  // share of full acceleration, negative backwards
  float brake = 0;  // share of full braking
  if (v.engineRunning && throttle > 0) {
    if (speed < -1)
      brake = throttle;  // still rolling back: brake first
    else
      drive = throttle * std::clamp((v.maxSpeed - speed) / kTaper, 0.0f, 1.0f);
  } else if (v.engineRunning && throttle < 0) {
    if (speed > 1)
      brake = -throttle;
    else
      drive = throttle * std::clamp((v.reverseSpeed + speed) / kTaper, 0.0f, 1.0f);
  }
  drive *= 1 - handbrake;
  brake = std::max(brake, handbrake);

  const float force = mass * v.acceleration * drive / 2;  // newtons per rear wheel
  // Bullet's brake is the largest impulse (N·s) a wheel's rolling friction may take in one step.
  const float brakeImpulse = mass * (v.brakeDeceleration * brake + kRollingDrag) * seconds / 3;
  // What Bullet's setters write, without a call into the library for each.
  for (int i = 0; i < 3; ++i) {
    btWheelInfo& w = vehicle_->m_wheelInfo[i];
    w.m_engineForce = i == 0 ? 0 : force;
    w.m_brake = brakeImpulse;
  }
}

void RaycastVehicle::readBack(VehicleController& v) const {
  PhysicsBridge::setMeasured(v, forwardSpeedKmh(), steerDegrees_);
  for (int i = 0; i < 3; ++i) {
    const btTransform& t = vehicle_->m_wheelInfo[i].m_worldTransform;
    WheelPose& pose = PhysicsBridge::wheel(v, static_cast<std::size_t>(i));
    pose.position = fromBt(t.getOrigin());
    pose.rotation = fromBt(t.getRotation());
  }
}

}  // namespace rk
