#pragma once
// The world systems, installed into an engine in their slots: waypoint movers and walking figures
// (navigation; they move their objects like kinematic bodies), then the Bullet world with its
// trigger and collision events and the vehicles (physics), each physics step; the follow cameras
// after the frame (camera). Destroy it before the engine.

#include <memory>

#include "engine/nav/NavMeshBuilder.h"
#include "platform/Engine.h"

namespace rk {

class CameraSystem;
class NavigationWorld;
class PhysicsWorld;

class Simulation {
 public:
  explicit Simulation(Engine& engine, NavMeshSettings navigation = {});
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  PhysicsWorld& physics() { return *physics_; }
  NavigationWorld& navigation() { return *navigation_; }

 private:
  Engine& engine_;
  std::unique_ptr<NavigationWorld> navigation_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<CameraSystem> cameras_;
};

}  // namespace rk
