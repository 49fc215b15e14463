// One physics step with 100 (and 400) driving rickshaws among 1,000 (and 4,000) trigger volumes,
// beside its floor in the same run: the same bodies in a bare Bullet world, stepped; and one
// navigation step with 500 walkers on a 100 m yard.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/HeadlessRunner.h"
#include "engine/Simulation.h"
#include "engine/SqliteStore.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayTest.h"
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

// A grid of 4 m volumes 6 m apart, 40 (or 80) across, under a grid of rickshaws 20 m apart across
// and 12 m apart along, 10 (or 20) across: the rickshaws all within the volumes' field.
struct Layout {
  int vehicles, volumes;
  int vehiclesAcross() const { return vehicles <= 100 ? 10 : 20; }
  int volumesAcross() const { return volumes <= 1000 ? 40 : 80; }
  Vec3 volume(int i) const {
    return {-3.0f * volumesAcross() + 6.0f * (i % volumesAcross()), 1,
            -75.0f + 6.0f * (i / volumesAcross())};
  }
  Vec3 vehicle(int i) const {
    return {-10.0f * vehiclesAcross() + 20.0f * (i % vehiclesAcross()), 0.3f,
            -60.0f + 12.0f * (i / vehiclesAcross())};
  }
};
constexpr Vec3 kVolumeSize{4, 2, 4};
constexpr Vec3 kChassisSize{1.3f, 1.1f, 2.5f}, kChassisCenter{0, 0.85f, 0.1f};
constexpr float kMass = 350;
constexpr rk::VehicleControls kControls{.throttle = 0.6f, .steering = 0.25f, .handbrake = 0};

void buildTraffic(rk::Engine& e, Layout layout) {
  at(e, "ground", {0, 0, 0}).addComponent<rk::PlaneCollider>();
  for (int i = 0; i < layout.volumes; ++i) {
    rk::SceneObject& v = at(e, "volume", layout.volume(i));
    auto& box = v.addComponent<rk::BoxCollider>();
    box.size = kVolumeSize;
    box.isTrigger = true;
    v.addComponent<Counter>();
  }
  for (int i = 0; i < layout.vehicles; ++i) {  // circling
    rk::SceneObject& o = at(e, "rickshaw", layout.vehicle(i));
    o.setTag("Player");
    auto& chassis = o.addComponent<rk::BoxCollider>();
    chassis.size = kChassisSize;
    chassis.center = kChassisCenter;
    o.addComponent<rk::Rigidbody>().mass = kMass;
    o.addComponent<rk::VehicleController>().controls = kControls;
  }
}

// The floor: the same ground, volumes and three-wheeled vehicles in a bare Bullet world, the
// wheels' rays cast through the world and passing through the volumes; each step drives and steers
// every vehicle and steps the world.
class BareWorld {
 public:
  explicit BareWorld(Layout layout) {
    world_.setGravity({0, -9.81f, 0});
    add(ground_, ground_shape_, btTransform::getIdentity(), 0);
    volume_shape_ = std::make_unique<btBoxShape>(half(kVolumeSize));
    for (int i = 0; i < layout.volumes; ++i) {
      auto& o = volumes_.emplace_back(std::make_unique<btCollisionObject>());
      o->setCollisionShape(volume_shape_.get());
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(layout.volume(i))));
      world_.addCollisionObject(o.get());
    }
    chassis_shape_.addChildShape(btTransform(btQuaternion::getIdentity(), bt(kChassisCenter)),
                                 &chassis_box_);
    btVector3 inertia;
    chassis_shape_.calculateLocalInertia(kMass, inertia);
    const rk::VehicleController defaults;
    for (int i = 0; i < layout.vehicles; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &chassis_shape_, inertia);
      info.m_startWorldTransform.setOrigin(bt(layout.vehicle(i)));
      auto& body = bodies_.emplace_back(std::make_unique<btRigidBody>(info));
      body->forceActivationState(DISABLE_DEACTIVATION);
      world_.addRigidBody(body.get());
      auto& v = vehicles_.emplace_back(
          std::make_unique<btRaycastVehicle>(tuning_, body.get(), &raycaster_));
      v->setCoordinateSystem(0, 1, 2);
      const Vec3 mounts[3] = {defaults.frontWheel, defaults.rearLeftWheel, defaults.rearRightWheel};
      for (int w = 0; w < 3; ++w)
        v->addWheel(bt(mounts[w]), {0, -1, 0}, {-1, 0, 0}, defaults.suspensionLength,
                    defaults.wheelRadius, tuning_, w == 0);
      world_.addAction(v.get());
    }
  }
  ~BareWorld() {
    for (auto& v : vehicles_) world_.removeAction(v.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
    for (auto& o : volumes_) world_.removeCollisionObject(o.get());
    world_.removeCollisionObject(&ground_);
  }
  void step() {
    const float force = kMass * 4.5f * kControls.throttle / 2;
    for (auto& v : vehicles_) {
      v->setSteeringValue(0.25f * 0.6f, 0);
      for (int w = 1; w < 3; ++w) v->applyEngineForce(force, w);
    }
    world_.stepSimulation(0.02f, 0);
  }

 private:
  static btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
  static btVector3 half(Vec3 v) { return bt(v * 0.5f); }
  void add(btCollisionObject& o, btCollisionShape& shape, const btTransform& t, int) {
    o.setCollisionShape(&shape);
    o.setWorldTransform(t);
    world_.addCollisionObject(&o);
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  rk::FixedSurfaceRays raycaster_{world_};
  btRaycastVehicle::btVehicleTuning tuning_;
  btStaticPlaneShape ground_shape_{{0, 1, 0}, 0};
  btCollisionObject ground_;
  std::unique_ptr<btBoxShape> volume_shape_;
  btBoxShape chassis_box_{half(kChassisSize)};
  btCompoundShape chassis_shape_;
  std::vector<std::unique_ptr<btCollisionObject>> volumes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
};

// Processor microseconds of this thread per call of `step`, the median of a few rounds: time
// taken by other programs on a busy machine does not count.
template <class Step>
double microsecondsPerStep(Step&& step) {
  constexpr int kRounds = 5, kSteps = 50;
  const auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
  };
  std::vector<double> rounds;
  for (int r = 0; r < kRounds; ++r) {
    const double start = now();
    for (int i = 0; i < kSteps; ++i) step();
    rounds.push_back((now() - start) / kSteps);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[kRounds / 2];
}

// Our step, timed by the benchmark; then ours and the floor timed one after the other in processor
// time, for the ratio.
void BM_PhysicsStep(benchmark::State& state) {
  const Layout layout{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  Bench b;
  b.engine.scenes().add("traffic", [&](rk::Engine& e) { buildTraffic(e, layout); });
  b.engine.start("traffic");
  b.runner.runFor(2);  // up to speed and among the volumes
  auto& physics = b.simulation.physics();
  for (auto _ : state) physics.step(0.02f);

  BareWorld floor(layout);
  for (int i = 0; i < 100; ++i) floor.step();  // up to speed and among the volumes
  const double ours = microsecondsPerStep([&] { physics.step(0.02f); });
  const double bare = microsecondsPerStep([&] { floor.step(); });
  state.counters["us"] = ours;
  state.counters["floor_us"] = bare;
  state.counters["x_floor"] = ours / bare;
  state.SetLabel(fmt::format("{} Bullet objects", physics.objectsInWorld()));
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"vehicles", "triggers"})
    ->Args({100, 1000})
    ->Args({400, 4000})
    ->Unit(benchmark::kMicrosecond);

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
