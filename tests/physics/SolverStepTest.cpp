// The solver that moves the bodies nothing holds by itself gives, to the last bit, what Bullet's
// own solver gives: two worlds alike in everything but the solver keep every pose and velocity the
// same, step after step, while boxes fall, land, stack and tumble, spin in the air with each of
// Bullet's gyroscopic settings, hang on hinges and ride a kinematic platform.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/SolverStep.h"
#include "tests/physics/BodyBits.h"

namespace rktest {
namespace {

const btVector3 kStill(0, 0, 0);

class Yard {
 public:
  explicit Yard(bool ours) {
    solver_ = ours ? std::make_unique<rk::SolverStep>()
                   : std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, solver_.get(),
                                                       &config_);
    world_->setGravity({0, -9.81f, 0});
    ground_.setCollisionShape(&plane_);
    world_->addCollisionObject(&ground_);
    std::mt19937 random(11);
    const auto in = [&](float low, float high) {
      return std::uniform_real_distribution<float>(low, high)(random);
    };
    const auto turn = [&] {
      return btQuaternion(btVector3(in(-1, 1), in(-1, 1), in(-1, 1)).normalized(), in(0, 3));
    };
    // Boxes dropped in a heap: they fall alone, then land on the ground and on each other.
    for (int i = 0; i < 40; ++i)
      add(in(1, 20), btTransform(turn(), {in(-3, 3), in(0.5f, 12), in(-3, 3)}),
          {in(-2, 2), in(-1, 1), in(-2, 2)}, {in(-3, 3), in(-3, 3), in(-3, 3)}, 0);
    // Spinning high in the air and never landing, with each of the gyroscopic settings.
    const int gyros[] = {
        0, BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT, BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD,
        BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY,
        BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY};
    for (int i = 0; i < 20; ++i) {
      btRigidBody& b =
          add(in(1, 20), btTransform(turn(), {in(-50, 50), 500, in(-50, 50)}),
              {in(-5, 5), in(0, 50), in(-5, 5)}, {in(-9, 9), in(-9, 9), in(-9, 9)}, gyros[i % 5]);
      b.setDamping(in(0, 0.5f), in(0, 0.5f));
    }
    // Pairs on hinges, swinging off a fixed point and off each other.
    for (int i = 0; i < 3; ++i) {
      btRigidBody& a = add(5, btTransform(turn(), {20.0f + 4 * i, 6, 0}), kStill, kStill, 0);
      btRigidBody& b = add(3, btTransform(turn(), {21.0f + 4 * i, 5, 0}), kStill, kStill, 0);
      hinges_.push_back(
          std::make_unique<btHingeConstraint>(a, btVector3(0, 1, 0), btVector3(0, 0, 1)));
      hinges_.push_back(std::make_unique<btHingeConstraint>(
          a, b, btVector3(0.5f, -0.5f, 0), btVector3(-0.5f, 0.5f, 0), btVector3(0, 0, 1),
          btVector3(0, 0, 1)));
    }
    for (auto& h : hinges_) world_->addConstraint(h.get(), true);
    // A kinematic platform carrying boxes, and boxes at rest beside it.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &platformShape_);
    info.m_startWorldTransform.setOrigin({-20, 1, 0});
    platform_ = std::make_unique<btRigidBody>(info);
    platform_->setCollisionFlags(platform_->getCollisionFlags() |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
    platform_->setActivationState(DISABLE_DEACTIVATION);
    world_->addRigidBody(platform_.get());
    for (int i = 0; i < 6; ++i)
      add(in(1, 5), btTransform(turn(), {-20 + in(-2, 2), 2.2f, in(-2, 2)}), kStill, kStill, 0);
  }
  ~Yard() {
    for (auto& h : hinges_) world_->removeConstraint(h.get());
    for (auto& b : bodies_) world_->removeRigidBody(b.get());
    world_->removeRigidBody(platform_.get());
    world_->removeCollisionObject(&ground_);
  }

  void step(int n) {
    btTransform t = platform_->getWorldTransform();
    t.setOrigin({-20 + 2 * btSin(n * 0.05f), 1, btCos(n * 0.03f)});
    platform_->setWorldTransform(t);
    world_->stepSimulation(1.f / 60, 0);
  }

  std::string differsFrom(const Yard& other) const {
    for (std::size_t i = 0; i < bodies_.size(); ++i)
      if (std::string d = differs(*bodies_[i], *other.bodies_[i]); !d.empty())
        return "body " + std::to_string(i) + ": " + d;
    return "";
  }
  int touching() const {
    int n = 0;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i)
      n += dispatcher_.getManifoldByIndexInternal(i)->getNumContacts() > 0;
    return n;
  }

 private:
  btRigidBody& add(btScalar mass, const btTransform& pose, const btVector3& velocity,
                   const btVector3& spin, int gyro) {
    auto& b = bodies_.emplace_back(movingBody(box_, mass, pose, velocity, spin));
    if (gyro || b->getFlags() != BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
      b->setFlags((b->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) | gyro);
    world_->addRigidBody(b.get());
    return *b;
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  btStaticPlaneShape plane_{{0, 1, 0}, 0};
  btBoxShape box_{{0.5f, 0.4f, 0.6f}};
  btBoxShape platformShape_{{3, 0.5f, 3}};
  btCollisionObject ground_;
  std::unique_ptr<btRigidBody> platform_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btHingeConstraint>> hinges_;
};

TEST(SolverStepTest, EveryBodyMovesAsWithBulletsOwnSolverToTheBit) {
  Yard bullet(false), ours(true);
  int touchingSteps = 0;
  for (int s = 0; s < 500; ++s) {
    bullet.step(s);
    ours.step(s);
    ASSERT_EQ(ours.differsFrom(bullet), "") << "step " << s;
    touchingSteps += bullet.touching() > 0;
  }
  EXPECT_GT(touchingSteps, 400);  // the heap lands and stays in contact
}

}  // namespace
}  // namespace rktest
