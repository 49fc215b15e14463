#pragma once
// The world systems stepped with the physics, installed into an engine: waypoint movers and
// walking figures first (they move their objects like kinematic bodies), then the Bullet world
// with its trigger and collision events, the vehicles and the follow cameras. Destroy it before
// the engine.

#include <memory>

#include "engine/nav/NavMeshBuilder.h"
#include "platform/Engine.h"

namespace rk {

class NavigationWorld;
class PhysicsWorld;

class Simulation final : public PhysicsSystem {
 public:
  explicit Simulation(Engine& engine, NavMeshSettings navigation = {});
  ~Simulation() override;
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  void step(double seconds) override;

  PhysicsWorld& physics() { return *physics_; }
  NavigationWorld& navigation() { return *navigation_; }

 private:
  Engine& engine_;
  std::unique_ptr<NavigationWorld> navigation_;
  std::unique_ptr<PhysicsWorld> physics_;
};

}  // namespace rk
