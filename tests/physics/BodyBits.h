#pragma once
// Two rigid bodies compared bit for bit, for the tests that step a world beside Bullet's own.

#include <btBulletDynamicsCommon.h>

#include <bit>
#include <cstdint>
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

}  // namespace rktest
