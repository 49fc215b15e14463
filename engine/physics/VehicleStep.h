#pragma once
// Bullet's raycast vehicle with its step worked out here: the same operations in the same order as
// Bullet's own update, so that every pose, velocity and wheel state comes out the same to the bit,
// without the work Bullet repeats at every step (each wheel's world frame worked out twice, the
// chassis' pose copied for each wheel, the friction's scratch arrays resized, a call into the
// library for every small piece).
//
// Bullet's own record of the vehicle's speed (getCurrentSpeedKmHour) is not kept: read the
// chassis' velocity instead.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace rk {

class VehicleStep final : public btRaycastVehicle {
 public:
  VehicleStep(const btVehicleTuning& tuning, btRigidBody& chassis, btVehicleRaycaster& raycaster)
      : btRaycastVehicle(tuning, &chassis, &raycaster),
        raycaster_(raycaster),
        fixed_(getFixedBody()) {}

  void updateVehicle(btScalar step) override;

 private:
  static constexpr int kMaxWheels = 8;  // more go through Bullet's own step

  // A wheel's ray direction and axle in the world, and the frame they make: the same for every
  // wheel mounted along the same directions, so worked out once for those.
  struct Mount {
    btVector3 direction, axle, up;
    btMatrix3x3 frame;
  };
  Mount mountOf(const btWheelInfo& wheel, const btMatrix3x3& chassis) const;
  void placeWheel(btWheelInfo& wheel, const btTransform& chassis, const Mount& mount) const;
  void castWheel(btWheelInfo& wheel, btRigidBody& body) const;
  void applySuspension(btRigidBody& body, btScalar step);
  void applyFriction(btRigidBody& body, btScalar step);
  void turnWheels(const btRigidBody& body, btScalar step);

  btVehicleRaycaster& raycaster_;
  btRigidBody& fixed_;  // what every wheel on the ground pushes against, as in Bullet's
};

}  // namespace rk
