#include "engine/Simulation.h"

#include "engine/nav/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"

namespace rk {

Simulation::Simulation(Engine& engine, NavMeshSettings navigation)
    : engine_(engine),
      navigation_(std::make_unique<NavigationWorld>(engine, navigation)),
      physics_(std::make_unique<PhysicsWorld>(engine)) {
  engine_.setPhysics(this);
}

Simulation::~Simulation() {
  engine_.setPhysics(nullptr);
}

void Simulation::step(double seconds) {
  const auto s = static_cast<float>(seconds);
  navigation_->step(s);
  physics_->step(s);
}

}  // namespace rk
