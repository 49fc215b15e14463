#include "engine/physics/RayTest.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace rk {
namespace {

// The ray in the plane's own frame and the nearest hit so far, as Bullet's triangle ray callback
// holds them.
struct LocalRay {
  btVector3 from, to;
  unsigned int flags;
  btScalar hitFraction;
};

// Whether the ray crosses the triangle's plane within its edges.
bool withinEdges(const btVector3 (&triangle)[3], const LocalRay& ray, btScalar distance,
                 const btVector3& triangleNormal) {
  const btVector3& vert0 = triangle[0];
  const btVector3& vert1 = triangle[1];
  const btVector3& vert2 = triangle[2];
  btScalar edgeTolerance = triangleNormal.length2();
  edgeTolerance *= btScalar(-0.0001);
  btVector3 point;
  point.setInterpolate3(ray.from, ray.to, distance);
  const btVector3 v0p = vert0 - point;
  const btVector3 v1p = vert1 - point;
  if (!(v0p.cross(v1p).dot(triangleNormal) >= edgeTolerance)) return false;
  const btVector3 v2p = vert2 - point;
  if (!(v1p.cross(v2p).dot(triangleNormal) >= edgeTolerance)) return false;
  return v2p.cross(v0p).dot(triangleNormal) >= edgeTolerance;
}

// Where the ray crosses the triangle, when nearer than the hit so far: its fraction and the
// triangle's normal, facing the ray's start. Bullet's triangle ray test, step for step (the
// normal left unnormalised for the crossing, the edges given a tolerance scaled by its size).
// `within`: the crossing is known to lie within the triangle's edges, which are not tested.
bool crossTriangle(const btVector3 (&triangle)[3], const LocalRay& ray, bool within,
                   btVector3& normal, btScalar& fraction) {
  const btVector3& vert0 = triangle[0];
  const btVector3& vert1 = triangle[1];
  const btVector3& vert2 = triangle[2];
  const btVector3 v10 = vert1 - vert0;
  const btVector3 v20 = vert2 - vert0;
  btVector3 triangleNormal = v10.cross(v20);

  const btScalar dist = vert0.dot(triangleNormal);
  btScalar distA = triangleNormal.dot(ray.from);
  distA -= dist;
  btScalar distB = triangleNormal.dot(ray.to);
  distB -= dist;
  if (distA * distB >= btScalar(0)) return false;  // both ends on one side
  if ((ray.flags & btTriangleRaycastCallback::kF_FilterBackfaces) != 0 && distA <= btScalar(0))
    return false;

  const btScalar projLength = distA - distB;
  const btScalar distance = distA / projLength;
  if (!(distance < ray.hitFraction)) return false;
  if (!within && !withinEdges(triangle, ray, distance, triangleNormal)) return false;

  triangleNormal.normalize();
  const bool flip =
      (ray.flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) == 0 && distA <= btScalar(0);
  normal = flip ? -triangleNormal : triangleNormal;
  fraction = distance;
  return true;
}

// Whether the plane is the ground's: facing straight up through its origin, to the bit.
bool upright(const btStaticPlaneShape& plane) {
  const btVector3& n = plane.getPlaneNormal();
  const auto bits = [](btScalar v) { return std::bit_cast<std::uint32_t>(v); };
  return bits(n.x()) == 0 && bits(n.y()) == bits(1) && bits(n.z()) == 0 &&
         bits(plane.getPlaneConstant()) == 0;
}

// Whether every coordinate is well within range (and none is infinite or not a number).
bool modest(const btVector3& v) {
  constexpr btScalar kFar = 1e15f;
  return std::fabs(v.x()) < kFar && std::fabs(v.y()) < kFar && std::fabs(v.z()) < kFar;
}

// The two triangles Bullet cuts from the plane around the ray's bounds, in its order.
void planeTriangles(const btStaticPlaneShape& plane, bool up, const btVector3& aabbMin,
                    const btVector3& aabbMax, btVector3 (&first)[3], btVector3 (&second)[3]) {
  const btVector3 halfExtents = (aabbMax - aabbMin) * btScalar(0.5);
  const btScalar radius = halfExtents.length();
  const btVector3 center = (aabbMax + aabbMin) * btScalar(0.5);
  const btVector3& planeNormal = plane.getPlaneNormal();
  // The plane's axes depend on its normal alone: the ground's are worked out once.
  struct Axes {
    btVector3 tangent0, tangent1;
  };
  static const Axes kUp = [] {
    Axes a;
    btPlaneSpace1(btVector3(0, 1, 0), a.tangent0, a.tangent1);
    return a;
  }();
  Axes axes = kUp;
  if (!up) btPlaneSpace1(planeNormal, axes.tangent0, axes.tangent1);
  const btVector3& tangentDir0 = axes.tangent0;
  const btVector3& tangentDir1 = axes.tangent1;
  const btVector3 projectedCenter =
      center - (planeNormal.dot(center) - plane.getPlaneConstant()) * planeNormal;

  first[0] = projectedCenter + tangentDir0 * radius + tangentDir1 * radius;
  first[1] = projectedCenter + tangentDir0 * radius - tangentDir1 * radius;
  first[2] = projectedCenter - tangentDir0 * radius - tangentDir1 * radius;
  second[0] = projectedCenter - tangentDir0 * radius - tangentDir1 * radius;
  second[1] = projectedCenter - tangentDir0 * radius + tangentDir1 * radius;
  second[2] = projectedCenter + tangentDir0 * radius + tangentDir1 * radius;
}

}  // namespace

void rayTestObject(const btTransform& from, const btTransform& to, const btCollisionObject& object,
                   btCollisionWorld::ClosestRayResultCallback& nearest) {
  const btCollisionShape* shape = object.getCollisionShape();
  const btTransform& pose = object.getWorldTransform();
  if (shape->getShapeType() != STATIC_PLANE_PROXYTYPE) {
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&object), shape, pose,
                                    nearest);
    return;
  }
  const btTransform worldToObject = pose.inverse();
  LocalRay ray{worldToObject * from.getOrigin(), worldToObject * to.getOrigin(), nearest.m_flags,
               nearest.m_closestHitFraction};
  btVector3 low = ray.from, high = ray.from;
  low.setMin(ray.to);
  high.setMax(ray.to);
  const auto& plane = static_cast<const btStaticPlaneShape&>(*shape);
  const bool up = upright(plane);
  btVector3 triangles[2][3];
  planeTriangles(plane, up, low, high, triangles[0], triangles[1]);
  // On the ground's plane both triangles' normals come out straight up with the same length, so
  // the second finds the same fraction as the first: once the first is hit it cannot be nearer.
  const bool sameCrossing = up && modest(ray.from) && modest(ray.to);
  // A ray no flatter than 45 degrees along either of the ground's axes crosses it well inside the
  // square of the two triangles (their half width, the length of the ray's half extents, is at
  // least 1.4 times its reach along either axis), so in one of them or on the diagonal they share,
  // which the edge tolerance takes: the first gives the crossing without its edges tested.
  const btVector3 reach = ray.to - ray.from;
  const bool inside = sameCrossing && std::fabs(reach.x()) <= std::fabs(reach.y()) &&
                      std::fabs(reach.z()) <= std::fabs(reach.y());
  for (int i = 0; i < 2; ++i) {
    btVector3 normal;
    btScalar fraction;
    if (!crossTriangle(triangles[i], ray, inside, normal, fraction)) continue;
    btCollisionWorld::LocalShapeInfo part{i, 0};
    btCollisionWorld::LocalRayResult hit(&object, &part, pose.getBasis() * normal, fraction);
    ray.hitFraction = nearest.addSingleResult(hit, true);
    if (sameCrossing) break;
  }
}

void* FixedSurfaceRays::castRay(const btVector3& from, const btVector3& to,
                                btVehicleRaycasterResult& result) {
  struct Fixed : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o->isStaticObject() && o->hasContactResponse();
    }
  } nearest(from, to);
  world_.rayTest(from, to, nearest);
  if (!nearest.hasHit()) return nullptr;
  result.m_hitPointInWorld = nearest.m_hitPointWorld;
  result.m_hitNormalInWorld = nearest.m_hitNormalWorld.normalized();
  result.m_distFraction = nearest.m_closestHitFraction;
  return const_cast<btCollisionObject*>(nearest.m_collisionObject);
}

}  // namespace rk
