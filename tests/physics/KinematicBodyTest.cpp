// Kinematic bodies moved by behaviours: the physics measures the speeds of their moves from their
// last two poses, among fixed colliders and dynamic bodies, and reads them as still once they stop.
#include <cstring>
#include <glm/glm.hpp>
#include <random>

#include "engine/physics/PhysicsWorld.h"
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

// The speeds worked out here are Bullet's own to the bit (and so are the poses kept for the next
// step), whether the turn is kept from the last step or worked out again: bodies driving straight,
// turning a little or a lot, about to turn round, barely turning, standing still, at the game's
// step and at others.
TEST(KinematicSpeedTest, MatchesBulletsOwnBitForBit) {
  std::mt19937 random(17);
  const auto in = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  btBoxShape shape(btVector3(1, 1, 2));
  int kept = 0;
  for (int body = 0; body < 40; ++body) {
    btRigidBody bullet(0, nullptr, &shape), ours(0, nullptr, &shape);
    for (btRigidBody* b : {&bullet, &ours})
      b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rk::PhysicsWorld::KinematicTurn turn;
    std::uint32_t turns = 0;
    btTransform pose = btTransform::getIdentity();
    for (int step = 0; step < 300; ++step) {
      const int kind = std::uniform_int_distribution<int>(0, 9)(random);
      btQuaternion r = pose.getRotation();
      if (kind == 3) r = btQuaternion(btVector3(0, 1, 0), in(-0.05f, 0.05f)) * r;
      if (kind == 4)
        r = btQuaternion(btVector3(in(-1, 1), in(-1, 1), in(-1, 1)).normalized(), in(-3.1f, 3.1f)) *
            r;
      if (kind == 5) r = btQuaternion(btVector3(0, 1, 0), SIMD_PI - in(0, 1e-3f)) * r;
      if (kind == 6) r = btQuaternion(btVector3(1, 0, 0), in(-1e-6f, 1e-6f)) * r;
      if (kind == 7) r = btQuaternion(0, -0.0f, 0, 1);
      if (kind >= 3 && kind <= 7) {  // else its basis stays the same bits
        pose.setRotation(r);
        ++turns;
      }
      if (kind != 8)
        pose.setOrigin(pose.getOrigin() +
                       btVector3(in(-0.2f, 0.2f), in(-0.01f, 0.01f), in(-0.2f, 0.2f)));
      const btScalar seconds = step % 37 == 36 ? in(0.001f, 0.05f) : 0.02f;
      bullet.setWorldTransform(pose);
      ours.setWorldTransform(pose);
      kept += turn.kept && turn.still && turn.turns == turns && same(turn.seconds, seconds);
      bullet.saveKinematicState(seconds);
      rk::PhysicsWorld::saveKinematicState(ours, seconds, turn, turns);
      ASSERT_TRUE(same(ours.getLinearVelocity(), bullet.getLinearVelocity()))
          << body << "/" << step;
      ASSERT_TRUE(same(ours.getAngularVelocity(), bullet.getAngularVelocity()))
          << body << "/" << step;
      ASSERT_TRUE(
          same(ours.getInterpolationLinearVelocity(), bullet.getInterpolationLinearVelocity()))
          << body << "/" << step;
      ASSERT_TRUE(
          same(ours.getInterpolationAngularVelocity(), bullet.getInterpolationAngularVelocity()))
          << body << "/" << step;
      ASSERT_TRUE(
          same(ours.getInterpolationWorldTransform(), bullet.getInterpolationWorldTransform()))
          << body << "/" << step;
    }
  }
  EXPECT_GT(kept, 2000) << "the kept turn is used on most straight steps";
}

}  // namespace
}  // namespace rktest
