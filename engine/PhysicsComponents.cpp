// Declarations and plain state of the physics, vehicle and navigation components. The simulation
// behind them lives in the physics and navigation layers.
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/SceneObject.h"
#include "platform/Vehicle.h"

namespace rk {

RK_DESCRIBE(Rigidbody, t) {}
RK_DESCRIBE(BoxCollider, t) {}
RK_DESCRIBE(PlaneCollider, t) {}
RK_DESCRIBE(MeshCollider, t) {}
RK_DESCRIBE(VehicleController, t) {}
RK_DESCRIBE(FollowCamera, t) {}
RK_DESCRIBE(NavAgent, t) {}
RK_DESCRIBE(PathMover, t) {}

Ref<VehicleController> VehicleController::current;
SteeringStyle VehicleController::steeringStyle = SteeringStyle::TouchScreen;

void Rigidbody::setVelocity(Vec3 v) {
  velocity_ = v;
  pendingVelocity_ = v;
  velocityPending_ = true;
}

void NavAgent::setDestination(Vec3 destination) {
  destination_ = destination;
  destinationDirty_ = true;
}

void registerPhysicsTypes() {
  for (auto get : {&Rigidbody::staticType, &BoxCollider::staticType, &PlaneCollider::staticType,
                   &MeshCollider::staticType, &VehicleController::staticType,
                   &FollowCamera::staticType, &NavAgent::staticType, &PathMover::staticType,
                   &ComputerDriver::staticType})
    TypeRegistry::global().add(get());
}

}  // namespace rk
