// The vehicle step worked out inline gives, to the last bit, what Bullet's own raycast vehicle
// gives: two worlds alike in everything but the vehicles' step, driven by the same controls, keep
// every chassis pose and velocity and every wheel's state the same, step after step, on flat
// ground, over ramps and kerbs, in the air and on their roofs.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/RayTest.h"
#include "engine/physics/VehicleStep.h"

namespace rktest {
namespace {

// Compares bit patterns rather than values, so +0 and -0 count as different and two NaNs with the
// same bits count as alike, where == would say the opposite in both cases. The cast compiles only
// while btScalar is a 32-bit float.
std::uint32_t bits(btScalar v) {
  return std::bit_cast<std::uint32_t>(v);
}

// The first field where the two differ, or "".
std::string differs(const char* what, const btScalar* a, const btScalar* b, int n) {
  for (int i = 0; i < n; ++i)
    if (bits(a[i]) != bits(b[i])) return std::string(what) + "[" + std::to_string(i) + "]";
  return "";
}
// Only x, y and z are compared. The fourth float a btVector3 carries is padding here, and a stray
// value in it would be reported as a difference in the motion.
std::string differs(const char* what, const btVector3& a, const btVector3& b) {
  return differs(what, a.m_floats, b.m_floats, 3);
}
std::string differs(const char* what, const btTransform& a, const btTransform& b) {
  std::string d = differs(what, a.getOrigin(), b.getOrigin());
  // Stops at the first row that differs. The index in the result counts within the origin or
  // within one row, so "chassis pose[1]" may mean the height or the middle element of any basis
  // row.
  for (int r = 0; r < 3 && d.empty(); ++r) d = differs(what, a.getBasis()[r], b.getBasis()[r]);
  return d;
}
std::string differs(const char* what, btScalar a, btScalar b) {
  return differs(what, &a, &b, 1);
}

std::string differs(const btWheelInfo& a, const btWheelInfo& b) {
  const auto &ra = a.m_raycastInfo, &rb = b.m_raycastInfo;
  if (ra.m_isInContact != rb.m_isInContact) return "in contact";
  // The two worlds own separate ground objects, so the pointers can never match; only whether a
  // wheel has one at all can be compared.
  if ((ra.m_groundObject == nullptr) != (rb.m_groundObject == nullptr)) return "ground";
  // Every entry is worked out before the loop below looks at them, so the order of the list
  // decides which difference is named when several fields differ at once.
  const std::string checks[] = {
      differs("wheel pose", a.m_worldTransform, b.m_worldTransform),
      differs("contact point", ra.m_contactPointWS, rb.m_contactPointWS),
      differs("contact normal", ra.m_contactNormalWS, rb.m_contactNormalWS),
      differs("mount", ra.m_hardPointWS, rb.m_hardPointWS),
      differs("direction", ra.m_wheelDirectionWS, rb.m_wheelDirectionWS),
      differs("axle", ra.m_wheelAxleWS, rb.m_wheelAxleWS),
      differs("suspension length", ra.m_suspensionLength, rb.m_suspensionLength),
      differs("rotation", a.m_rotation, b.m_rotation),
      differs("delta rotation", a.m_deltaRotation, b.m_deltaRotation),
      differs("skid", a.m_skidInfo, b.m_skidInfo),
      differs("suspension force", a.m_wheelsSuspensionForce, b.m_wheelsSuspensionForce),
      differs("spring speed", a.m_suspensionRelativeVelocity, b.m_suspensionRelativeVelocity),
      differs("inverse contact dot", a.m_clippedInvContactDotSuspension,
              b.m_clippedInvContactDotSuspension),
  };
  for (const std::string& d : checks)
    if (!d.empty()) return d;
  return "";
}

// What every vehicle is told in a step, the same in both worlds.
struct Controls {
  btScalar steering, force, brake;
};

// A world of ground, ramps and kerbs with vehicles dropped on it at random: three-wheeled ones
// like the game's, and some four-wheeled, in every orientation.
class Yard {
 public:
  // `splayed`: each wheel's ray and axle lean a little its own way, so no two wheels of a vehicle
  // share their directions.
  Yard(bool inline_, int vehicles, bool splayed = false) : splayed_(splayed) {
    world_.setGravity({0, -9.81f, 0});
    // The box is raised 0.85 with a half height of 0.55, so its underside lies 0.3 above the
    // body's origin. Bullet takes that origin as the centre of mass, which therefore sits below
    // the box.
    chassisShape_.addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.85f, 0.1f}),
                                &chassisBox_);
    addStatic(ground_, btTransform::getIdentity());
    // The fixed seed makes two yards alike: with the same vehicle count and splay, both
    // constructors draw the same numbers in the same order. A draw made for only one kind of
    // vehicle would shift everything after it and the yards would no longer match.
    std::mt19937 random(5);
    const auto in = [&](float low, float high) {
      return std::uniform_real_distribution<float>(low, high)(random);
    };
    for (int i = 0; i < 30; ++i) {  // ramps and kerbs
      // Tilts reach 0.4 radians, about 23 degrees. The kerb box is 0.5 in half height and its
      // centre lies between -0.3 and 0.2, so an untilted one stands 0.2 to 0.7 above the plane.
      const btTransform pose(
          btQuaternion(btVector3(in(-1, 1), in(-1, 1), in(-1, 1)).normalized(), in(0, 0.4f)),
          {in(-40, 40), in(-0.3f, 0.2f), in(-40, 40)});
      // The world keeps the raw pointer, so each object is held through its own unique_ptr: its
      // address stays put when the vector grows.
      addStatic(*fixed_.emplace_back(std::make_unique<btCollisionObject>()), pose);
    }
    for (int i = 0; i < vehicles; ++i) {
      btVector3 axis(in(-1, 1), in(-1, 1), in(-1, 1));
      // Indices 0, 4, 8 and so on may be turned by up to half a circle, the others by at most 0.3
      // radians, about 17 degrees. Four wheels go to indices 4, 9, 14 and so on, so vehicle 4 has
      // both.
      const btScalar angle = i % 4 == 0 ? in(0, 3.14f) : in(0, 0.3f);  // some upside down
      const btTransform pose(btQuaternion(axis.normalized(), angle),
                             {in(-40, 40), in(0.3f, 3), in(-40, 40)});
      addVehicle(inline_, pose, i % 5 == 4 ? 4 : 3, in(250, 450), in);
    }
  }
  // Members are destroyed in reverse order of declaration, which puts vehicles and bodies before
  // the world. Taking them out here first keeps the world's own destructor from walking pointers
  // to objects already gone.
  ~Yard() {
    for (auto& v : vehicles_) world_.removeAction(v.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
    for (auto& o : fixed_) world_.removeCollisionObject(o.get());
    world_.removeCollisionObject(&ground_);
  }

  // Needs one Controls entry for each vehicle, in the same order. Wheel 0 is the one that steers
  // and gets no engine force; the brake acts on every wheel.
  void step(const std::vector<Controls>& controls) {
    for (std::size_t i = 0; i < vehicles_.size(); ++i) {
      btRaycastVehicle& v = *vehicles_[i];
      const Controls& c = controls[i];
      v.setSteeringValue(c.steering, 0);
      for (int w = 0; w < v.getNumWheels(); ++w) {
        v.applyEngineForce(w == 0 ? 0 : c.force, w);
        v.setBrake(c.brake, w);
      }
    }
    // With zero substeps allowed, Bullet takes one step of exactly 0.02 s. Otherwise it would save
    // up time and step at its own fixed rate, and a call would no longer equal one step.
    world_.stepSimulation(0.02f, 0);
  }

  // The first difference from `other`, naming the vehicle and what differs; "" when alike.
  std::string differsFrom(const Yard& other) const {
    // Pairs vehicles and wheels by index, so both yards must have been built with the same count.
    // The chassis is checked before the wheels, so a wheel is named only when its chassis still
    // agrees.
    for (std::size_t i = 0; i < vehicles_.size(); ++i) {
      const btRigidBody &a = *bodies_[i], &b = *other.bodies_[i];
      std::string d = differs("chassis pose", a.getWorldTransform(), b.getWorldTransform());
      if (d.empty()) d = differs("velocity", a.getLinearVelocity(), b.getLinearVelocity());
      if (d.empty()) d = differs("spin", a.getAngularVelocity(), b.getAngularVelocity());
      for (int w = 0; w < vehicles_[i]->getNumWheels() && d.empty(); ++w)
        d = differs(vehicles_[i]->getWheelInfo(w), other.vehicles_[i]->getWheelInfo(w));
      if (!d.empty()) return "vehicle " + std::to_string(i) + ": " + d;
    }
    return "";
  }
  int wheelsOnGround() const {
    int n = 0;
    for (const auto& v : vehicles_)
      for (int w = 0; w < v->getNumWheels(); ++w)
        n += v->getWheelInfo(w).m_raycastInfo.m_isInContact;
    return n;
  }
  std::size_t size() const { return vehicles_.size(); }

 private:
  void addStatic(btCollisionObject& o, const btTransform& pose) {
    // The shape is chosen by address: the ground member gets the plane and every other object the
    // kerb box. Shape and pose must be set before the object is added, since the world works out
    // its bounds at that moment.
    o.setCollisionShape(&o == &ground_ ? static_cast<btCollisionShape*>(&plane_) : &kerb_);
    o.setWorldTransform(pose);
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world_.addCollisionObject(&o);
  }
  template <class In>
  void addVehicle(bool inline_, const btTransform& pose, int wheels, btScalar mass, In& in) {
    btVector3 inertia;
    chassisShape_.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &chassisShape_, inertia);
    // There is no motion state to supply a pose, so the body starts from the one given here.
    info.m_startWorldTransform = pose;
    auto& body = bodies_.emplace_back(std::make_unique<btRigidBody>(info));
    // A body at rest would otherwise fall asleep and drop out of the comparison; this keeps all of
    // them simulated for the whole run.
    body->forceActivationState(DISABLE_DEACTIVATION);
    world_.addRigidBody(body.get());
    std::unique_ptr<btRaycastVehicle> v;
    // The only place where the two kinds of yard part ways, and it draws no random numbers.
    if (inline_)
      v = std::make_unique<rk::VehicleStep>(tuning_, *body, raycaster_);
    else
      v = std::make_unique<btRaycastVehicle>(tuning_, body.get(), &raycaster_);
    v->setCoordinateSystem(0, 1, 2);
    const btVector3 mounts[4] = {
        {0, 0.35f, 1.0f}, {-0.55f, 0.35f, -0.85f}, {0.55f, 0.35f, -0.85f}, {0, 0.35f, 0.6f}};
    for (int w = 0; w < wheels; ++w) {
      // The lean grows with the wheel's index, from 0.05 for wheel 0 to 0.2 for wheel 3, about 3
      // to 11 degrees. Ray and axle lean in different planes, so they are no longer at right
      // angles either.
      const btScalar lean = 0.05f * static_cast<btScalar>(w + 1);
      const btVector3 down = splayed_ ? btVector3(lean, -1, 0).normalized() : btVector3(0, -1, 0);
      const btVector3 axle = splayed_ ? btVector3(-1, 0, lean).normalized() : btVector3(-1, 0, 0);
      // This reference holds only until the next addWheel, which may move the vehicle's wheel
      // array, so the settings are written at once.
      btWheelInfo& wheel =
          v->addWheel(mounts[w], down, axle, in(0.2f, 0.4f), in(0.2f, 0.3f), tuning_, w == 0);
      wheel.m_suspensionStiffness = in(35, 90);
      wheel.m_wheelsDampingCompression = in(0.5f, 3);
      wheel.m_wheelsDampingRelaxation = in(0.5f, 4);
      wheel.m_frictionSlip = in(0.5f, 3);
      wheel.m_rollInfluence = in(0, 0.5f);
      wheel.m_maxSuspensionTravelCm = in(15, 40);
      // The cap scales with mass: at the lowest draw one wheel carries about half the vehicle's
      // weight, and three together still carry more than all of it.
      wheel.m_maxSuspensionForce = mass * in(5, 60);
    }
    v->resetSuspension();
    // Must follow resetSuspension, because a wheel's pose is worked out from its suspension
    // length.
    for (int w = 0; w < wheels; ++w) v->updateWheelTransform(w, false);
    world_.addAction(v.get());
    vehicles_.push_back(std::move(v));
  }

  bool splayed_;
  // Declaration order matters from here to the raycaster: each of these is built from the ones
  // above it, and the world must exist before the rays that are cast in it.
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  rk::FixedSurfaceRays raycaster_{world_};
  btRaycastVehicle::btVehicleTuning tuning_;
  btStaticPlaneShape plane_{{0, 1, 0}, 0};
  btBoxShape kerb_{{3, 0.5f, 2}};
  btBoxShape chassisBox_{{0.65f, 0.55f, 1.25f}};
  // Shared by every body; only the inertia is worked out per vehicle, from its mass.
  btCompoundShape chassisShape_;
  btCollisionObject ground_;
  std::vector<std::unique_ptr<btCollisionObject>> fixed_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
};

void stepsAsBulletsOwn(bool splayed) {
  constexpr int kVehicles = 60, kSteps = 600;
  Yard bullet(false, kVehicles, splayed), ours(true, kVehicles, splayed);
  std::mt19937 random(9);
  const auto in = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  std::vector<Controls> controls(kVehicles);
  int grounded = 0, airborne = 0;
  for (int s = 0; s < kSteps; ++s) {
    for (Controls& c : controls) {  // held for a while, then changed: coasting, braking, driving
      // Every vehicle gets new controls each 40th step, and in between each has a 5% chance of a
      // change, so the changes do not all fall together.
      if (s % 40 != 0 && in(0, 1) > 0.05f) continue;
      // One draw picks the mode: below 0.15 neither force nor brake, from 0.15 to 0.3 brake only,
      // above that engine force, which may be negative for reverse. At 0.2, for example, the force
      // is 0, the brake lies between 1 and 60 and the steering is random.
      const float mode = in(0, 1);
      c.steering = mode > 0.8f ? 0 : in(-0.6f, 0.6f);  // now and then straight ahead
      c.force = mode < 0.3f ? 0 : in(-800, 2500);
      c.brake = mode < 0.15f ? 0 : mode < 0.3f ? in(1, 60) : 0;
    }
    bullet.step(controls);
    ours.step(controls);
    // Checked after every step, so the step reported is the first to diverge, before the
    // difference has spread to other fields.
    ASSERT_EQ(ours.differsFrom(bullet), "") << "step " << s;
    // Summed over all steps; the bound below is 600 * 60 / 2 = 18000, an average of 30 wheels on
    // the ground in each step.
    const int on = bullet.wheelsOnGround();
    grounded += on;
    airborne += static_cast<int>(bullet.size()) * 3 - on;
  }
  // The yard asks for both: wheels rolling on something and wheels in the air.
  EXPECT_GT(grounded, kSteps * kVehicles / 2);
  EXPECT_GT(airborne, kSteps);
}

TEST(VehicleStepTest, EveryVehicleStepsAsBulletsOwnToTheBit) {
  stepsAsBulletsOwn(false);
}

// With a different lean on each wheel, a direction worked out for one wheel is wrong for the next,
// which the vehicles of the test above could not show.
TEST(VehicleStepTest, WheelsMountedEachTheirOwnWayStepAsBulletsOwnToTheBit) {
  stepsAsBulletsOwn(true);
}

}  // namespace
}  // namespace rktest
