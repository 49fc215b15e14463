// Kinematic bodies moved by behaviours: the physics measures the speeds of their moves from their
// last two poses, among fixed colliders and dynamic bodies, and reads them as still once they stop.
#include <glm/glm.hpp>

#include "tests/physics/PhysicsFixture.h"

namespace rktest {
namespace {

using rk::Vec3;

// Moves its object 0.1 m along x and turns it 2 degrees about its up axis at each physics step,
// while it goes.
class Stepper : public rk::Behaviour {
  RK_COMPONENT(Stepper)
 public:
  bool going = true;
  void onPhysicsStep() override {
    if (!going) return;
    transform().setPosition(transform().position() + Vec3(0.1f, 0, 0));
    transform().rotateLocal(Vec3(0, 1, 0), 2);
  }
};
RK_DESCRIBE(Stepper, t) {}

TEST_F(PhysicsTest, KinematicBodiesMeasureTheSpeedsOfTheirMovesAndStandStillAfter) {
  rk::Ref<rk::Rigidbody> walker, idle;
  rk::Ref<Stepper> stepper;
  startScene([&](rk::Engine& e) {
    addGround(e);
    for (int i = 0; i < 20; ++i) addBox(place(e, "wall", {-50.0f + 5.0f * i, 1, 30}), {1, 2, 1});
    auto& ball = place(e, "ball", {0, 5, -30});
    addBox(ball, {1, 1, 1});
    ball.addComponent<rk::Rigidbody>();
    auto& w = place(e, "walker", {0, 0, 0});
    addBox(w, {0.6f, 1.8f, 0.6f}, false, {0, 0.9f, 0});
    walker = w.addComponent<rk::Rigidbody>();
    walker->isKinematic = true;
    stepper = w.addComponent<Stepper>();
    auto& i = place(e, "idle", {10, 0, 0});
    addBox(i, {0.6f, 1.8f, 0.6f}, false, {0, 0.9f, 0});
    idle = i.addComponent<rk::Rigidbody>();
    idle->isKinematic = true;
  });
  seconds(0.2);
  EXPECT_NEAR(walker->velocity().x, 5, 1e-3) << "0.1 m each 0.02 s";
  EXPECT_NEAR(walker->velocity().y, 0, 1e-4);
  EXPECT_NEAR(walker->velocity().z, 0, 1e-4);
  EXPECT_NEAR(walker->angularVelocity().y, glm::radians(2.0f) / 0.02f, 1e-2);
  EXPECT_EQ(idle->velocity(), Vec3(0, 0, 0));
  EXPECT_EQ(idle->angularVelocity(), Vec3(0, 0, 0));

  stepper->going = false;
  seconds(0.1);
  EXPECT_NEAR(glm::length(walker->velocity()), 0, 1e-6);
  EXPECT_NEAR(glm::length(walker->angularVelocity()), 0, 1e-3);
}

}  // namespace
}  // namespace rktest
