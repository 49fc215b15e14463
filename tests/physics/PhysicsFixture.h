#pragma once
// A headless engine with the physics and navigation layers installed, one physics step per frame,
// and small builders for the objects the tests drive.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/HeadlessRunner.h"
#include "engine/Simulation.h"
#include "engine/SqliteStore.h"
#include "platform/Engine.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Vehicle.h"

namespace rktest {

// A world of its own: tests that compare two runs build two of these.
struct World {
  rk::MemoryStore store;
  rk::Engine engine{{.seed = 7, .store = &store}};
  rk::Simulation simulation{engine};
  rk::HeadlessRunner runner{engine, 0.02};  // one physics step per frame

  void start(std::function<void(rk::Engine&)> build) {
    engine.scenes().add("test", std::move(build));
    ASSERT_TRUE(engine.start("test"));
  }
  void seconds(double s) { runner.runFor(s); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  World world;
  rk::Engine& engine = world.engine;
  void startScene(std::function<void(rk::Engine&)> build) { world.start(std::move(build)); }
  void seconds(double s) { world.seconds(s); }
};

inline rk::SceneObject& place(rk::Engine& e, std::string name, rk::Vec3 at, std::string tag = {}) {
  rk::SceneObject& o = e.createObject(std::move(name));
  o.transform().setPosition(at);
  o.setTag(std::move(tag));
  return o;
}

inline rk::BoxCollider& addBox(rk::SceneObject& o, rk::Vec3 size, bool trigger = false,
                               rk::Vec3 center = {0, 0, 0}) {
  auto& box = o.addComponent<rk::BoxCollider>();
  box.size = size;
  box.center = center;
  box.isTrigger = trigger;
  return box;
}

// Flat ground whose top is at height 0.
inline rk::SceneObject& addGround(rk::Engine& e) {
  rk::SceneObject& g = place(e, "ground", {0, 0, 0});
  g.addComponent<rk::PlaneCollider>();
  return g;
}

// A rickshaw-sized vehicle: a 350 kg body with a chassis box and the default wheel layout.
inline rk::VehicleController& addRickshaw(rk::Engine& e, rk::Vec3 at, std::string tag = "Player") {
  rk::SceneObject& o = place(e, "rickshaw", at, std::move(tag));
  addBox(o, {1.3f, 1.1f, 2.5f}, false, {0, 0.85f, 0.1f});
  o.addComponent<rk::Rigidbody>().mass = 350;
  return o.addComponent<rk::VehicleController>();
}

}  // namespace rktest
