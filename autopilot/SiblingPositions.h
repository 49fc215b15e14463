#pragma once
// World positions of many objects that stand under a few parents (the traffic's and the
// pedestrians' groups): each parent's matrix is brought up to date once, then each position is
// the product Transform::position() works out, to the bit. For one walk during which nothing moves.

#include "platform/Math.h"
#include "platform/Transform.h"

namespace rickshaw::autopilot {

class SiblingPositions {
 public:
  rk::Vec3 of(const rk::Transform& t) {
    const rk::Transform* parent = t.parentTransform();
    if (!parent) return t.localPosition();
    if (parent != parent_) {
      parent_ = parent;
      matrix_ = parent->localToWorld();
    }
    return rk::Vec3(matrix_ * rk::Vec4(t.localPosition(), 1.0f));
  }

 private:
  const rk::Transform* parent_ = nullptr;
  rk::Mat4 matrix_{1.0f};
};

}  // namespace rickshaw::autopilot
