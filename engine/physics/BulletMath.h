/*
 * Inline helpers that carry positions and rotations between the engine's types and Bullet's,
 * component by component, with no change of axes or units.
 */
#pragma once
// Conversions between our vectors and rotations and Bullet's.

#include <btBulletDynamicsCommon.h>

#include "platform/Math.h"

namespace rk {

inline btVector3 toBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion toBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Vec3 fromBt(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline Quat fromBt(const btQuaternion& q) {
  // Quat takes w first, while btQuaternion takes it last.
  return {static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
          static_cast<float>(q.z())};
}
inline btTransform toBt(Vec3 position, Quat rotation) {
  return btTransform(toBt(rotation), toBt(position));
}

}  // namespace rk
