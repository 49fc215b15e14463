// One physics step with 100 driving rickshaws among 1,000 trigger volumes, and one navigation
// step with 500 walkers on a 100 m yard.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/HeadlessRunner.h"
#include "engine/Simulation.h"
#include "engine/SqliteStore.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/Engine.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Vehicle.h"

namespace {

using rk::Vec3;

// Counts trigger events, so that delivering them is part of the measured step.
class Counter final : public rk::Behaviour {
  RK_COMPONENT(Counter)
 public:
  long events = 0;
  void onTriggerEnter(rk::Collider&) override { ++events; }
  void onTriggerStay(rk::Collider&) override { ++events; }
  void onTriggerExit(rk::Collider&) override { ++events; }
};
RK_DESCRIBE(Counter, t) {}

struct Bench {
  rk::MemoryStore store;
  rk::Engine engine{{.seed = 3, .store = &store}};
  rk::Simulation simulation{engine};
  rk::HeadlessRunner runner{engine, 0.02};
};

rk::SceneObject& at(rk::Engine& e, const char* name, Vec3 p) {
  rk::SceneObject& o = e.createObject(name);
  o.transform().setPosition(p);
  return o;
}

void buildTraffic(rk::Engine& e) {
  at(e, "ground", {0, 0, 0}).addComponent<rk::PlaneCollider>();
  for (int i = 0; i < 1000; ++i) {  // a 40 x 25 grid of 4 m volumes, 6 m apart
    rk::SceneObject& v = at(e, "volume", {-120.0f + 6.0f * (i % 40), 1, -75.0f + 6.0f * (i / 40)});
    auto& box = v.addComponent<rk::BoxCollider>();
    box.size = {4, 2, 4};
    box.isTrigger = true;
    v.addComponent<Counter>();
  }
  for (int i = 0; i < 100; ++i) {  // a 10 x 10 grid of rickshaws circling
    rk::SceneObject& o =
        at(e, "rickshaw", {-100.0f + 20.0f * (i % 10), 0.3f, -60.0f + 12.0f * (i / 10)});
    o.setTag("Player");
    auto& chassis = o.addComponent<rk::BoxCollider>();
    chassis.size = {1.3f, 1.1f, 2.5f};
    chassis.center = {0, 0.85f, 0.1f};
    o.addComponent<rk::Rigidbody>().mass = 350;
    auto& v = o.addComponent<rk::VehicleController>();
    v.controls = {.throttle = 0.6f, .steering = 0.25f, .handbrake = 0};
  }
}

void BM_PhysicsStep_100Vehicles_1000Triggers(benchmark::State& state) {
  Bench b;
  b.engine.scenes().add("traffic", buildTraffic);
  b.engine.start("traffic");
  b.runner.runFor(2);  // up to speed and among the volumes
  for (auto _ : state) b.simulation.physics().step(0.02f);
  state.SetLabel(fmt::format("{} Bullet objects", b.simulation.physics().objectsInWorld()));
}
BENCHMARK(BM_PhysicsStep_100Vehicles_1000Triggers)->Unit(benchmark::kMicrosecond);

std::vector<rk::NavAgent*> buildYard(rk::Engine& e) {
  std::vector<rk::NavAgent*> agents;
  e.scenes().add("yard", [&](rk::Engine& en) {
    auto& floor = at(en, "yard", {0, -0.5f, 0}).addComponent<rk::BoxCollider>();
    floor.size = {100, 1, 100};
    for (int i = 0; i < 16; ++i) {  // pillars to walk round
      auto& pillar = at(en, "pillar", {-37.5f + 25.0f * (i % 4), 1, -37.5f + 25.0f * (i / 4)})
                         .addComponent<rk::BoxCollider>();
      pillar.size = {6, 2, 6};
    }
    for (int i = 0; i < 500; ++i) {
      auto& a = at(en, "walker", {-45.0f + 4.0f * (i % 25), 0, -45.0f + 4.5f * (i / 25)})
                    .addComponent<rk::NavAgent>();
      agents.push_back(&a);
    }
  });
  e.start("yard");
  return agents;
}

// Walking, with each walker that arrives sent on to a new place (so planning is part of it).
void BM_NavigationStep_500Agents(benchmark::State& state) {
  Bench b;
  std::vector<rk::NavAgent*> agents = buildYard(b.engine);
  rk::Random& random = b.engine.random();
  const auto sendOn = [&](rk::NavAgent& a) {
    a.setDestination({random.range(-48.0f, 48.0f), 0, random.range(-48.0f, 48.0f)});
  };
  for (auto* a : agents) sendOn(*a);
  b.runner.runFor(1);
  long replans = 0;
  for (auto _ : state) {
    b.simulation.navigation().step(0.02f);
    for (auto* a : agents)
      if (a->remainingDistance() < 0.5f) {
        sendOn(*a);
        ++replans;
      }
  }
  state.counters["replans/step"] =
      benchmark::Counter(static_cast<double>(replans), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavigationStep_500Agents)->Unit(benchmark::kMicrosecond);

// The worst step: all 500 walkers given a new destination at once.
void BM_NavigationPlan_500Agents(benchmark::State& state) {
  Bench b;
  std::vector<rk::NavAgent*> agents = buildYard(b.engine);
  rk::Random& random = b.engine.random();
  b.runner.runFor(0.1);
  for (auto _ : state) {
    for (auto* a : agents)
      a->setDestination({random.range(-48.0f, 48.0f), 0, random.range(-48.0f, 48.0f)});
    b.simulation.navigation().step(0.02f);
  }
}
BENCHMARK(BM_NavigationPlan_500Agents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
