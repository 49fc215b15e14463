// Skipping the contact runs of bodies well clear of a ground plane changes nothing: two worlds
// alike in everything but that keep every pose and velocity the same to the bit while bodies of
// one and of two boxes are thrown up, fall, bounce, tumble and come to rest, on the level ground
// and on a tilted plane; and the runs are skipped for most of the bodies' steps in the air.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/GroundPairs.h"
#include "tests/physics/BodyBits.h"

namespace rktest {
namespace {

int skipped = 0;

void countingNear(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  skipped += rk::clearOfGround(pair, info);
  rk::nearGroundOrNot(pair, dispatcher, info);
}

class Yard {
 public:
  explicit Yard(bool skipping) {
    if (skipping) dispatcher_.setNearCallback(&countingNear);
    world_.setGravity({0, -9.81f, 0});
    addPlane(level_, btTransform::getIdentity());
    // A slope off to one side, turned and lifted.
    addPlane(slope_, btTransform(btQuaternion(btVector3(0.3f, 0.1f, 1).normalized(), 0.35f),
                                 {200, 3, -40}));
    one_.addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.85f, 0.1f}), &chassis_);
    two_.addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), {0.5f, 0.2f, 0}),
                       &chassis_);
    two_.addChildShape(btTransform(btQuaternion::getIdentity(), {-0.6f, 0.9f, 0.3f}), &block_);
    std::mt19937 random(17);
    const auto in = [&](float low, float high) {
      return std::uniform_real_distribution<float>(low, high)(random);
    };
    for (int i = 0; i < 48; ++i) {
      const float x = i % 2 ? in(-30, 30) : in(190, 210);
      const btTransform pose(
          btQuaternion(btVector3(in(-1, 1), in(-1, 1), in(-1, 1)).normalized(), in(0, 3)),
          {x, in(0.3f, 15), in(-30, 30) + (x > 100 ? -40 : 0)});
      add(i % 3 ? one_ : two_, in(50, 400), pose, {in(-3, 3), in(-2, 12), in(-3, 3)},
          {in(-4, 4), in(-4, 4), in(-4, 4)});
    }
  }
  ~Yard() {
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
    world_.removeCollisionObject(&level_);
    world_.removeCollisionObject(&slope_);
  }

  void step() { world_.stepSimulation(1.f / 50, 0); }

  std::string differsFrom(const Yard& other) const {
    for (std::size_t i = 0; i < bodies_.size(); ++i)
      if (std::string d = differs(*bodies_[i], *other.bodies_[i]); !d.empty())
        return "body " + std::to_string(i) + ": " + d;
    if (dispatcher_.getNumManifolds() != other.dispatcher_.getNumManifolds()) return "records";
    return "";
  }
  int contacts() const {
    int n = 0;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i)
      n += dispatcher_.getManifoldByIndexInternal(i)->getNumContacts();
    return n;
  }

 private:
  void addPlane(btCollisionObject& o, const btTransform& pose) {
    o.setCollisionShape(&plane_);
    o.setWorldTransform(pose);
    world_.addCollisionObject(&o);
  }
  void add(btCompoundShape& shape, btScalar mass, const btTransform& pose,
           const btVector3& velocity, const btVector3& spin) {
    auto& b = bodies_.emplace_back(movingBody(shape, mass, pose, velocity, spin));
    world_.addRigidBody(b.get());
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  btStaticPlaneShape plane_{{0, 1, 0}, 0};
  btBoxShape chassis_{{0.65f, 0.55f, 1.25f}};
  btBoxShape block_{{0.3f, 0.3f, 0.3f}};
  btCompoundShape one_, two_;
  btCollisionObject level_, slope_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

TEST(GroundPairsTest, BodiesClearOfTheGroundSkipTheirRunsAndMoveAsWithoutToTheBit) {
  constexpr int kSteps = 600;
  Yard bullet(false), ours(true);
  skipped = 0;
  long touching = 0;
  for (int s = 0; s < kSteps; ++s) {
    bullet.step();
    ours.step();
    ASSERT_EQ(ours.differsFrom(bullet), "") << "step " << s;
    touching += bullet.contacts();
  }
  EXPECT_GT(skipped, kSteps * 10);   // bodies in the air or riding above the ground
  EXPECT_GT(touching, kSteps * 20);  // and bodies landing and lying on it
}

}  // namespace
}  // namespace rktest
