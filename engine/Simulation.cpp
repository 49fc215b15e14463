/*
 * Creates the navigation, physics and camera systems and adds each to the engine in its slot; the
 * destructor removes them in reverse order before their owning pointers free them, so the engine
 * must still be alive then.
 */
#include "engine/Simulation.h"

#include "engine/CameraSystem.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"

namespace rk {

Simulation::Simulation(Engine& engine, NavMeshSettings navigation)
    : engine_(engine),
      navigation_(std::make_unique<NavigationWorld>(engine, navigation)),
      physics_(std::make_unique<PhysicsWorld>(engine)),
      cameras_(std::make_unique<CameraSystem>(engine)) {
  engine_.addSystem(SystemSlot::Navigation, *navigation_);
  engine_.addSystem(SystemSlot::Physics, *physics_);
  engine_.addSystem(SystemSlot::Camera, *cameras_);
}

Simulation::~Simulation() {
  engine_.removeSystem(*cameras_);
  engine_.removeSystem(*physics_);
  engine_.removeSystem(*navigation_);
}

}  // namespace rk
