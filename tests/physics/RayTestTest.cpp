// A ray against one object gives, to the last bit, what Bullet's own test gives: the hit or none,
// its fraction, point and normal, for ground planes wherever they lie and for rays of every kind
// (a wheel's short drop, long slants, from below, along the plane, starting or ending on it, far
// out).
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/RayTest.h"

namespace rktest {
namespace {

std::uint32_t bits(btScalar v) {
  return std::bit_cast<std::uint32_t>(v);
}

// The two results, bit for bit; "" when they agree.
std::string difference(const btCollisionWorld::ClosestRayResultCallback& ours,
                       const btCollisionWorld::ClosestRayResultCallback& bullet) {
  if (ours.hasHit() != bullet.hasHit()) return ours.hasHit() ? "a hit Bullet misses" : "no hit";
  if (bits(ours.m_closestHitFraction) != bits(bullet.m_closestHitFraction)) return "fraction";
  if (!ours.hasHit()) return "";
  for (int i = 0; i < 3; ++i) {
    if (bits(ours.m_hitPointWorld[i]) != bits(bullet.m_hitPointWorld[i])) return "point";
    if (bits(ours.m_hitNormalWorld[i]) != bits(bullet.m_hitNormalWorld[i])) return "normal";
  }
  return "";
}

struct Ground {
  const char* name;
  btVector3 normal;
  btScalar constant;
  btTransform pose;
};

btTransform tilted(btVector3 axis, btScalar degrees, btVector3 origin) {
  return btTransform(btQuaternion(axis, btRadians(degrees)), origin);
}

const Ground kGrounds[] = {
    {"the level's ground", {0, 1, 0}, 0, btTransform::getIdentity()},
    {"lowered", {0, 1, 0}, 0, tilted({0, 1, 0}, 0, {0, -0.5f, 0})},
    {"a slope, turned and moved", {0, 1, 0}, 0, tilted({1, 0.2f, 0.3f}, 11, {40, 2.5f, -17})},
    {"a leaning plane off its origin", btVector3(0.3f, 0.9f, 0.1f).normalized(), 1.5f,
     btTransform::getIdentity()},
    {"a wall facing down the Z axis", {0, 0, 1}, -3, tilted({0, 1, 0}, 30, {5, 0, 5})},
};

struct Ray {
  btVector3 from, to;
};

// Wheel drops over the city, long slants, rays from below, rays along and onto the plane.
std::vector<Ray> rays() {
  std::mt19937 random(21);
  const auto in = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  std::vector<Ray> out;
  for (int i = 0; i < 4000; ++i) {
    const btVector3 at(in(-400, 400), in(-1, 2), in(-400, 400));
    out.push_back({at, at + btVector3(in(-0.05f, 0.05f), -0.47f, in(-0.05f, 0.05f))});
  }
  for (int i = 0; i < 2000; ++i)
    out.push_back(
        {{in(-50, 50), in(-10, 10), in(-50, 50)}, {in(-50, 50), in(-10, 10), in(-50, 50)}});
  for (int i = 0; i < 500; ++i) {
    const btVector3 at(in(-100, 100), 0, in(-100, 100));
    out.push_back({at, at + btVector3(in(-5, 5), in(-1, 1), in(-5, 5))});  // from the plane
    out.push_back({at + btVector3(0, in(-1, 1), 0), at});                  // onto it
    out.push_back({at, at + btVector3(in(-5, 5), 0, in(-5, 5))});          // along it
  }
  for (const float far : {1e6f, 1e14f, 1e16f, 1e30f})  // far out, past where sums overflow
    for (int i = 0; i < 50; ++i)
      out.push_back(
          {{in(-far, far), in(0, far), in(-far, far)}, {in(-far, far), -far, in(-far, far)}});
  out.push_back({{0, 1, 0}, {0, 1, 0}});  // no length
  return out;
}

TEST(RayTestTest, APlaneGivesBulletsHitToTheBit) {
  const std::vector<Ray> all = rays();
  const unsigned int flagSets[] = {0, btTriangleRaycastCallback::kF_FilterBackfaces,
                                   btTriangleRaycastCallback::kF_KeepUnflippedNormal};
  for (const Ground& ground : kGrounds) {
    btStaticPlaneShape shape(ground.normal, ground.constant);
    btCollisionObject object;
    object.setCollisionShape(&shape);
    object.setWorldTransform(ground.pose);
    int hits = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
      for (const unsigned int flags : flagSets)
        for (const btScalar nearer : {btScalar(1), btScalar(0.4f)}) {  // or a hit before this one
          const btTransform from(btQuaternion::getIdentity(), all[i].from);
          const btTransform to(btQuaternion::getIdentity(), all[i].to);
          btCollisionWorld::ClosestRayResultCallback ours(all[i].from, all[i].to);
          btCollisionWorld::ClosestRayResultCallback bullet(all[i].from, all[i].to);
          ours.m_flags = bullet.m_flags = flags;
          ours.m_closestHitFraction = bullet.m_closestHitFraction = nearer;
          rk::rayTestObject(all[i].from, all[i].to, object, ours);
          btCollisionWorld::rayTestSingle(from, to, &object, &shape, ground.pose, bullet);
          ASSERT_EQ(difference(ours, bullet), "")
              << ground.name << ", ray " << i << ", flags " << flags << ", nearer " << nearer;
          hits += ours.hasHit();
        }
    EXPECT_GT(hits, 1000) << ground.name << ": the rays should hit it often";
  }
}

TEST(RayTestTest, OtherShapesGoToBulletsTest) {
  btBoxShape box(btVector3(2, 0.5f, 2));
  btCollisionObject object;
  object.setCollisionShape(&box);
  object.setWorldTransform(tilted({0, 1, 0}, 20, {1, -0.5f, 0}));
  const btVector3 from(0.5f, 1, 0.2f), to(0.5f, -1, 0.2f);
  btCollisionWorld::ClosestRayResultCallback ours(from, to), bullet(from, to);
  const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
  rk::rayTestObject(from, to, object, ours);
  btCollisionWorld::rayTestSingle(a, b, &object, &box, object.getWorldTransform(), bullet);
  ASSERT_TRUE(bullet.hasHit());
  EXPECT_EQ(difference(ours, bullet), "");
}

}  // namespace
}  // namespace rktest
