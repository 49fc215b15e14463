#pragma once
// The Bullet shape of one collider, built at a given world scale, with whatever the shape needs
// to stay alive (a mesh's triangles, a terrain's heights).

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Physics.h"

namespace rk {

class ColliderShape {
 public:
  // The shape of `collider` with its object's world scale; null when the collider's data is
  // unusable, with the reason (naming the object) in `error`.
  static std::unique_ptr<ColliderShape> build(const Collider& collider, Vec3 scale,
                                              std::string& error);

  btCollisionShape& shape() { return *shape_; }
  // Where the shape sits in its object's frame (a box's centre), scaled.
  const btTransform& offset() const { return offset_; }
  bool isConcave() const { return shape_->isConcave(); }
  // A box's half size (margin included), or none for another shape.
  const btBoxShape* box() const {
    return shape_->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<btBoxShape*>(shape_.get())
                                                         : nullptr;
  }

 private:
  std::unique_ptr<btTriangleMesh> mesh_;
  std::vector<float> heights_;
  std::unique_ptr<btCollisionShape> shape_;
  btTransform offset_ = btTransform::getIdentity();
};

// World scale of an object (the length of each axis of its local-to-world matrix).
Vec3 worldScale(const Collider& collider);

}  // namespace rk
