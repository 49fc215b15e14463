#pragma once
// Two rigid bodies compared bit for bit, for the tests that step a world beside Bullet's own, and
// the moving bodies they step.

#include <btBulletDynamicsCommon.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>

namespace rktest {

inline bool sameBits(const btVector3& a, const btVector3& b) {
  for (int i = 0; i < 3; ++i)
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
  return true;
}

// The first of pose, velocity and spin where the two bodies differ, or "".
inline std::string differs(const btRigidBody& a, const btRigidBody& b) {
  const btTransform &ta = a.getWorldTransform(), &tb = b.getWorldTransform();
  if (!sameBits(ta.getOrigin(), tb.getOrigin())) return "position";
  for (int r = 0; r < 3; ++r)
    if (!sameBits(ta.getBasis()[r], tb.getBasis()[r])) return "rotation";
  if (!sameBits(a.getLinearVelocity(), b.getLinearVelocity())) return "velocity";
  if (!sameBits(a.getAngularVelocity(), b.getAngularVelocity())) return "spin";
  return "";
}

// A body of `shape` that never sleeps, moving from `pose` at `velocity` and `spin`.
inline std::unique_ptr<btRigidBody> movingBody(btCollisionShape& shape, btScalar mass,
                                               const btTransform& pose, const btVector3& velocity,
                                               const btVector3& spin) {
  btVector3 inertia;
  shape.calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
  info.m_startWorldTransform = pose;
  auto body = std::make_unique<btRigidBody>(info);
  body->setLinearVelocity(velocity);
  body->setAngularVelocity(spin);
  body->setActivationState(DISABLE_DEACTIVATION);
  return body;
}

}  // namespace rktest
