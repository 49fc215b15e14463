#pragma once
// One three-wheeled vehicle on Bullet's raycast vehicle (its step worked out inline, VehicleStep):
// one steered front wheel and two driven rear wheels, each a suspension ray. Turns the controls
// into engine force, brakes and steering before each physics step and reads speed and wheel poses
// back after it.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/RayTest.h"
#include "platform/Vehicle.h"

namespace rk {

class RaycastVehicle {
 public:
  RaycastVehicle(btDynamicsWorld& world, btRigidBody& chassis, const VehicleController& vehicle);
  ~RaycastVehicle();
  RaycastVehicle(const RaycastVehicle&) = delete;
  RaycastVehicle& operator=(const RaycastVehicle&) = delete;

  // Whether the vehicle still has the wheel layout this one was built with.
  bool sameLayout(const VehicleController& vehicle) const;
  btRigidBody& chassis() const { return chassis_; }

  void applyControls(const VehicleController& vehicle, float mass, float seconds);
  void readBack(VehicleController& vehicle) const;

 private:
  // Each step the vehicle casts its wheels' rays one by one; the first gathers, in one look at the
  // broadphase, the solid objects under all of them, and every ray tests only those.
  class WheelRaycaster : public btVehicleRaycaster {
   public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis) {}
    void setVehicle(const btRaycastVehicle& vehicle) { vehicle_ = &vehicle; }
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

   private:
    void gatherUnderWheels();

    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
    const btRaycastVehicle* vehicle_ = nullptr;
    std::vector<RayTarget> under_;
  };

  void tuneWheels(const VehicleController& vehicle, float mass);
  float forwardSpeedKmh() const;
  void steer(const VehicleController& vehicle, float speedKmh, float seconds);

  btDynamicsWorld& world_;
  btRigidBody& chassis_;
  WheelRaycaster raycaster_;
  btRaycastVehicle::btVehicleTuning tuning_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  Vec3 layout_[3];
  float radius_;
  float suspension_;
  float steerDegrees_ = 0;
  struct Tuning {
    float stiffness, grip, mass;
  };
  bool tuned_ = false;
  Tuning tunedFor_{};  // the settings the wheels were last tuned for
};

}  // namespace rk
