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

// The two triangles Bullet cuts from the plane around the ray's bounds, in its order: the square
// about the ray's centre projected on the plane, as wide as the bounds' half diagonal. The second
// is cut only when asked for.
class PlaneTriangles {
 public:
  PlaneTriangles(const btStaticPlaneShape& plane, bool up, const btVector3& aabbMin,
                 const btVector3& aabbMax) {
    const btVector3 halfExtents = (aabbMax - aabbMin) * btScalar(0.5);
    radius_ = halfExtents.length();
    const btVector3 center = (aabbMax + aabbMin) * btScalar(0.5);
    const btVector3& planeNormal = plane.getPlaneNormal();
    // The plane's axes depend on its normal alone: the ground's are worked out once.
    static const Axes kUp = [] {
      Axes a;
      btPlaneSpace1(btVector3(0, 1, 0), a.tangent0, a.tangent1);
      return a;
    }();
    axes_ = kUp;
    if (!up) btPlaneSpace1(planeNormal, axes_.tangent0, axes_.tangent1);
    projectedCenter_ = center - (planeNormal.dot(center) - plane.getPlaneConstant()) * planeNormal;
  }

  void first(btVector3 (&t)[3]) const {
    const btVector3& tangentDir0 = axes_.tangent0;
    const btVector3& tangentDir1 = axes_.tangent1;
    const btScalar radius = radius_;
    t[0] = projectedCenter_ + tangentDir0 * radius + tangentDir1 * radius;
    t[1] = projectedCenter_ + tangentDir0 * radius - tangentDir1 * radius;
    t[2] = projectedCenter_ - tangentDir0 * radius - tangentDir1 * radius;
  }
  void second(btVector3 (&t)[3]) const {
    const btVector3& tangentDir0 = axes_.tangent0;
    const btVector3& tangentDir1 = axes_.tangent1;
    const btScalar radius = radius_;
    t[0] = projectedCenter_ - tangentDir0 * radius - tangentDir1 * radius;
    t[1] = projectedCenter_ - tangentDir0 * radius + tangentDir1 * radius;
    t[2] = projectedCenter_ + tangentDir0 * radius + tangentDir1 * radius;
  }

 private:
  struct Axes {
    btVector3 tangent0, tangent1;
  };
  Axes axes_;
  btScalar radius_;
  btVector3 projectedCenter_;
};

}  // namespace

RayTarget::RayTarget(const btCollisionObject& object)
    : object_(&object),
      plane_(object.getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE),
      worldToObject_(plane_ ? object.getWorldTransform().inverse() : btTransform()) {}

void RayTarget::test(const btVector3& from, const btVector3& to,
                     btCollisionWorld::ClosestRayResultCallback& nearest) const {
  if (plane_) return testPlane(from, to, nearest);
  // The same unrotated frames as from an identity rotation, without building them from one.
  const btTransform start(btMatrix3x3::getIdentity(), from), end(btMatrix3x3::getIdentity(), to);
  btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(object_),
                                  object_->getCollisionShape(), object_->getWorldTransform(),
                                  nearest);
}

void RayTarget::testPlane(const btVector3& from, const btVector3& to,
                          btCollisionWorld::ClosestRayResultCallback& nearest) const {
  const btCollisionObject& object = *object_;
  const btCollisionShape* shape = object.getCollisionShape();
  const btTransform& pose = object.getWorldTransform();
  const btTransform& worldToObject = worldToObject_;
  LocalRay ray{worldToObject * from, worldToObject * to, nearest.m_flags,
               nearest.m_closestHitFraction};
  btVector3 low = ray.from, high = ray.from;
  low.setMin(ray.to);
  high.setMax(ray.to);
  const auto& plane = static_cast<const btStaticPlaneShape&>(*shape);
  const bool up = upright(plane);
  const PlaneTriangles triangles(plane, up, low, high);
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
    btVector3 triangle[3];
    if (i == 0)
      triangles.first(triangle);
    else
      triangles.second(triangle);
    btVector3 normal;
    btScalar fraction;
    if (!crossTriangle(triangle, ray, inside, normal, fraction)) continue;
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
  return wheelHit(nearest, result);
}

}  // namespace rk
