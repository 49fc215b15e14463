#pragma once
// One ray against one collision object, with to the bit the result Bullet's own ray test gives.
// Against a flat ground plane Bullet cuts two triangles around the ray and tests each through a
// chain of virtual calls; the wheels of every vehicle ask it three times a step. Here the same
// arithmetic, in the same order, runs inline; other shapes go to Bullet's test.

#include <btBulletDynamicsCommon.h>

namespace rk {

// One collision object where it stands, ready for rays: like btCollisionWorld::rayTestSingle for
// it, a nearer hit than the one `nearest` holds replaces it. Several rays share the plane's frame.
class RayTarget {
 public:
  explicit RayTarget(const btCollisionObject& object);
  const btCollisionObject& object() const { return *object_; }
  void test(const btVector3& from, const btVector3& to,
            btCollisionWorld::ClosestRayResultCallback& nearest) const;

 private:
  void testPlane(const btVector3& from, const btVector3& to,
                 btCollisionWorld::ClosestRayResultCallback& nearest) const;

  const btCollisionObject* object_;
  bool plane_;
  btTransform worldToObject_;  // a plane's
};

inline void rayTestObject(const btVector3& from, const btVector3& to,
                          const btCollisionObject& object,
                          btCollisionWorld::ClosestRayResultCallback& nearest) {
  RayTarget(object).test(from, to, nearest);
}

// A wheel ray's answer from its nearest hit, as btDefaultVehicleRaycaster gives it: the object
// hit and `result` filled, or null and `result` untouched.
inline void* wheelHit(const btCollisionWorld::ClosestRayResultCallback& nearest,
                      btVehicleRaycaster::btVehicleRaycasterResult& result) {
  if (!nearest.hasHit()) return nullptr;
  result.m_hitPointInWorld = nearest.m_hitPointWorld;
  result.m_hitNormalInWorld = nearest.m_hitNormalWorld.normalized();
  result.m_distFraction = nearest.m_closestHitFraction;
  return const_cast<btCollisionObject*>(nearest.m_collisionObject);
}

// A vehicle's wheel rays cast through a whole Bullet world's ray test, meeting only fixed, solid
// surfaces: the plain way, beside which the game's own wheel rays are measured and checked.
class FixedSurfaceRays final : public btVehicleRaycaster {
 public:
  explicit FixedSurfaceRays(btCollisionWorld& world) : world_(world) {}
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override;

 private:
  btCollisionWorld& world_;
};

}  // namespace rk
