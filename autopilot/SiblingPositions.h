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
    return rk::Vec3(matrixOf(*parent) * rk::Vec4(t.localPosition(), 1.0f));
  }
  // The x and z of of(t), to the bit, without its y: what a distance along the ground needs.
  // The product's sums in glm's order, (column 0 + column 1) + (column 2 + column 3).
  rk::Vec2 groundOf(const rk::Transform& t) {
    // Read one by one: a copy of the whole would go through memory.
    const float x = t.localPosition().x, y = t.localPosition().y, z = t.localPosition().z;
    const rk::Transform* parent = t.parentTransform();
    if (!parent) return {x, z};
    const rk::Mat4& m = matrixOf(*parent);
    return {(m[0].x * x + m[1].x * y) + (m[2].x * z + m[3].x),
            (m[0].z * x + m[1].z * y) + (m[2].z * z + m[3].z)};
  }

 private:
  const rk::Mat4& matrixOf(const rk::Transform& parent) {
    if (&parent != parent_) {
      parent_ = &parent;
      matrix_ = parent.localToWorld();
    }
    return matrix_;
  }
  const rk::Transform* parent_ = nullptr;
  rk::Mat4 matrix_{1.0f};
};

}  // namespace rickshaw::autopilot
