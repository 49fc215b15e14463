// A volume and a mover that have not moved since their contact points settled are not run through
// Bullet's contact algorithm again. Stop-and-go movers of every kind (kinematic bodies of one and
// two boxes, volumes riding on them, a vehicle braking to a halt) among fixed volumes give the same
// trigger events, on the same steps, with the skip as with every pair run at every step.
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsFixture.h"

namespace rktest {
namespace {

using rk::Vec3;

long gStep = 0;  // the physics step of the world being run, for the log

// Every event of its object: "<step> <hook> <own name> <other's name>".
class StepLog : public rk::Behaviour {
  RK_COMPONENT(StepLog)
 public:
  std::vector<std::string>* out = nullptr;
  void onTriggerEnter(rk::Collider& c) override { note("enter", c); }
  void onTriggerStay(rk::Collider& c) override { note("stay", c); }
  void onTriggerExit(rk::Collider& c) override { note("exit", c); }

 private:
  void note(const char* hook, rk::Collider& other) {
    out->push_back(std::to_string(gStep) + " " + hook + " " + object().name() + " " +
                   other.object().name());
  }
};
RK_DESCRIBE(StepLog, t) {}

// Moves its kinematic body along a slow wave for `go` steps, then holds it for `hold` steps; some
// holds fall where the body just touches a volume's edge.
class StopAndGo : public rk::Behaviour {
  RK_COMPONENT(StopAndGo)
 public:
  Vec3 from{0, 0, 0}, direction{1, 0, 0};
  int go = 7, hold = 5;
  float speed = 0.13f, turn = 0;
  void onPhysicsStep() override {
    if (steps_++ % (go + hold) >= go) return;
    moved_ += speed;
    const float along = 4 * std::sin(moved_ * 0.37f) + moved_ * 0.05f;
    transform().setPosition(from + direction * along + Vec3(0, 0.2f * std::sin(moved_), 0));
    transform().setRotation(rk::quatFromEuler({0, turn * moved_ * 40, 0}));
  }

 private:
  int steps_ = 0;
  float moved_ = 0;
};
RK_DESCRIBE(StopAndGo, t) {}

// Brakes its vehicle to a halt now and then, and drives on.
class BrakeNowAndThen : public rk::Behaviour {
  RK_COMPONENT(BrakeNowAndThen)
 public:
  rk::VehicleController* vehicle = nullptr;
  void onPhysicsStep() override {
    const bool braking = steps_++ % 150 >= 60;
    vehicle->controls = {
        .throttle = braking ? 0.0f : 0.5f, .steering = 0.3f, .handbrake = braking ? 1.0f : 0.0f};
  }

 private:
  int steps_ = 0;
};
RK_DESCRIBE(BrakeNowAndThen, t) {}

struct Played {
  std::vector<std::string> events;
  int rerun = 0, changed = 0;
};

Played play(bool rerunSettled) {
  World world;
  Played run;
  world.simulation.physics().rerunSettledPairs(rerunSettled);
  world.start([&](rk::Engine& e) {
    addGround(e);
    const auto logged = [&](rk::SceneObject& o) { o.addComponent<StepLog>().out = &run.events; };
    for (int i = 0; i < 36; ++i) {  // fixed volumes of three sizes, some turned
      auto& v = place(
          e, "volume" + std::to_string(i),
          {-9.0f + 3.0f * static_cast<float>(i % 6), 1, -9.0f + 3.0f * static_cast<float>(i / 6)});
      addBox(v, {1.0f + static_cast<float>(i % 3), 2, 1.5f}, true);
      v.transform().setRotation(rk::quatFromEuler({0, 17.0f * static_cast<float>(i % 4), 0}));
      logged(v);
    }
    for (int i = 0; i < 6; ++i) {
      auto& m = place(e, "mover" + std::to_string(i), {0, 1, 0});
      m.addComponent<rk::Rigidbody>().isKinematic = true;
      addBox(m, {0.8f, 1, 1.6f});
      if (i % 2) {  // a second box, on a child object
        auto& part = place(e, "part" + std::to_string(i), {0, 1, 1.2f});
        part.setParent(&m);
        addBox(part, {0.5f, 0.5f, 0.5f});
      }
      if (i % 3 == 0) {  // a volume riding ahead of it
        auto& ahead = place(e, "ahead" + std::to_string(i), {0, 1, 1.5f});
        ahead.setParent(&m);
        addBox(ahead, {1, 1, 2}, true);
        logged(ahead);
      }
      logged(m);
      auto& script = m.addComponent<StopAndGo>();
      const float t = static_cast<float>(i);
      script.from = {-7.5f + 3 * t, 1, -8 + 2.5f * t};
      script.direction = glm::normalize(Vec3(std::cos(t), 0, std::sin(t * 1.7f)));
      script.go = 5 + i;
      script.hold = 3 + 2 * i;
      script.speed = 0.09f + 0.02f * t;
      script.turn = i % 2 ? 0.1f : 0;
    }
    auto& vehicle = addRickshaw(e, {2, 0.3f, 2});
    vehicle.object().setName("rickshaw");
    logged(vehicle.object());
    vehicle.object().addComponent<BrakeNowAndThen>().vehicle = &vehicle;
  });
  for (gStep = 0; gStep < 1500; ++gStep) world.runner.frame();
  run.rerun = world.simulation.physics().settledPairsRerun();
  run.changed = world.simulation.physics().settledPairsChanged();
  return run;
}

TEST(SettledPairsTest, SkippingUnmovedPairsKeepsEveryTriggerEvent) {
  const Played everyStep = play(true);
  const Played skipping = play(false);
  EXPECT_GT(everyStep.rerun, 100) << "the movers hold still in volumes often enough to test";
  EXPECT_EQ(everyStep.changed, 0) << "a settled pair, run again, changed";
  ASSERT_GT(everyStep.events.size(), 1000u);
  EXPECT_EQ(skipping.events, everyStep.events);
}

}  // namespace
}  // namespace rktest
