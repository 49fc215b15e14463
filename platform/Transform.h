#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world-space views.
// Euler angles are in degrees (see quatFromEuler for the order).

#include <cstdint>

#include "platform/Math.h"

namespace rk {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q);
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);

  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 up() const { return rotation() * kWorldUp; }
  Vec3 right() const { return rotation() * kRight; }

  // Turns so that forward points at `target` with `up` as the up direction.
  void lookAt(Vec3 target, Vec3 up = kWorldUp);
  // Turns about one of its own axes.
  void rotateLocal(Vec3 axis, float degrees) { rotateLocal(turnAbout(axis, degrees)); }
  // The same by a turn worked out beforehand (one spun by the same turn every step).
  void rotateLocal(Quat turn);

  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;

  // Grows on every change here or in an ancestor's transform (and on reparenting), so bodies
  // can tell that a behaviour moved their object (a stop placing the rickshaw on its marker).
  std::uint64_t version() const;

  SceneObject& object() const { return owner_; }

 private:
  friend class SceneObject;
  void changed();
  const Transform* parentTransform() const;
  // The inverse of rotation(), kept like the world matrix: children placed by a world rotation
  // every step (path movers, walkers) ask for it each time.
  Quat inverseRotation() const;

  SceneObject& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Quat rotationGiven_{1, 0, 0, 0};  // what localRotation_ is the normalised form of
  Vec3 localScale_{1, 1, 1};
  std::uint64_t version_ = 0;
  // The world matrix and rotation as last worked out, and the version they were worked out at: a
  // chain of objects that did not move is not multiplied out again for every child that asks.
  mutable Mat4 worldMatrix_{1.0f};
  mutable Mat4 inverseMatrix_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Quat inverseRotation_{1, 0, 0, 0};
  mutable std::uint64_t matrixVersion_ = ~std::uint64_t{0};
  mutable std::uint64_t inverseVersion_ = ~std::uint64_t{0};
  mutable std::uint64_t rotationVersion_ = ~std::uint64_t{0};
  mutable std::uint64_t inverseRotationVersion_ = ~std::uint64_t{0};
};

}  // namespace rk
