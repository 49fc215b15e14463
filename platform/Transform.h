#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world-space views.
// Euler angles are in degrees (see quatFromEuler for the order).

#include <cstdint>
#include <memory>

#include "platform/Math.h"

namespace rk {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner);
  ~Transform();

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    changed();
  }
  Quat localRotation() const { return localRotation_; }
  // Walkers and path movers hand over the same rotation step after step: the same bits normalise
  // to the same bits, so the work is skipped (the change is still stamped, as before).
  void setLocalRotation(Quat q) {
    if (!sameBits(q, rotationGiven_)) {
      rotationGiven_ = q;
      localRotation_ = unitOf(q);
    }
    changed();
  }
  // setLocalRotation(given) for a caller that holds its normalised form already (`unit` is
  // unitOf(given), bit for bit): wheels spun alike take the turn the first of them worked out.
  void setLocalRotation(Quat given, Quat unit) {
    rotationGiven_ = given;
    localRotation_ = unit;
    changed();
  }
  // glm::normalize to the bit, without its division when q is already of length 1 (a wheel
  // spun by the same turn every step mostly is): q * (1 / 1) is q.
  static Quat unitOf(Quat q) {
    const float length = glm::length(q);
    if (length == 1.0f) return q;
    if (length <= 0.0f) return Quat(1, 0, 0, 0);
    const float inverse = 1.0f / length;
    return Quat(q.w * inverse, q.x * inverse, q.y * inverse, q.z * inverse);
  }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    unitScale_ = isOne(s);
    changed();
  }

  Vec3 position() const { return parent_ ? positionUnderParent() : localPosition_; }
  void setPosition(Vec3 world);
  Quat rotation() const {
    if (!parent_) return localRotation_;
    refreshRotation();
    return worldRotation_;
  }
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
  void rotateLocal(Quat turn) { setLocalRotation(localRotation_ * turn); }

  Mat4 localToWorld() const {
    refreshMatrix();
    return worldMatrix_;
  }
  Mat4 worldToLocal() const;

  // Grows on every change here or in an ancestor's transform (and on reparenting), so bodies
  // can tell that a behaviour moved their object (a stop placing the rickshaw on its marker).
  std::uint64_t version() const {
    std::uint64_t v = version_;
    for (const Transform* p = parent_; p; p = p->parent_)
      if (p->version_ > v) v = p->version_;
    return v;
  }
  // The stamp of this transform's own last change, its parents' left out: right after a change
  // here it is version() (the stamps only grow), without the climb.
  std::uint64_t ownVersion() const { return version_; }
  // version(), whether every scale along the chain is exactly one, and what its parent's version()
  // is (0 at the top), in one climb (a moving collider asks all three every step).
  std::uint64_t version(bool& unitScales, std::uint64_t& above) const {
    std::uint64_t v = 0;
    bool unit = true;
    for (const Transform* p = parent_; p; p = p->parent_) {
      if (p->version_ > v) v = p->version_;
      unit &= p->unitScale_;
    }
    above = v;
    unitScales = unit & unitScale_;
    return version_ > v ? version_ : v;
  }
  // Grows whenever any object anywhere gets a new parent: while it stands, every chain of parents
  // is the one it was.
  static std::uint64_t parentChanges() { return parentChanges_; }

  SceneObject& object() const { return owner_; }
  // The parent object's transform; null at the top. A climb through these reads no handles.
  const Transform* parentTransform() const { return parent_; }

 private:
  friend class SceneObject;
  friend class Engine;

  // Stamps from one process-wide counter: the newest stamp along the parent chain tells whether
  // anything moved since a reader last looked.
  static inline std::uint64_t stamps_ = 0;
  static inline std::uint64_t parentChanges_ = 0;
  void setParent(const Transform* parent) {
    parent_ = parent;
    ++parentChanges_;
  }
  void changed() {
    version_ = ++stamps_;
    if (watched_) reportChange();
  }
  void reportChange() const;
  static bool isOne(Vec3 s) { return (s.x == 1.0f) & (s.y == 1.0f) & (s.z == 1.0f); }
  Vec3 positionUnderParent() const;
  Vec3 positionOnceMoved() const;  // the same once the parent's matrix is to be worked out again
  // Each brings its cache up to the chain's version, which it returns: one compare per level.
  std::uint64_t refreshMatrix() const;
  void workOutMatrix(std::uint64_t version, std::uint64_t parentVersion) const;
  std::uint64_t refreshRotation() const;  // only with a parent
  void workOutRotation(std::uint64_t version) const;
  // The inverse of rotation(), kept like the world matrix: children placed by a world rotation
  // every step (path movers, walkers) ask for it each time.
  Quat inverseRotation() const;

  // Coldest first. SceneObject keeps its transform last, and what a frame hook moving its object
  // touches comes last of all: the fewest cache lines, next to the behaviours allocated after it.
  mutable Mat4 worldMatrix_{1.0f};
  mutable Mat4 inverseMatrix_{1.0f};
  struct Moving;
  mutable std::unique_ptr<Moving> moving_;  // made once the world matrix is worked out again
  mutable Quat inverseRotation_{1, 0, 0, 0};
  mutable std::uint64_t inverseRotationVersion_ = ~std::uint64_t{0};
  mutable std::uint64_t inverseVersion_ = ~std::uint64_t{0};
  Quat rotationGiven_{1, 0, 0, 0};  // what localRotation_ is the normalised form of
  Vec3 localScale_{1, 1, 1};
  bool unitScale_ = true;  // every part of localScale_ is exactly one
  // The world rotation and matrix as last worked out, and the version they were worked out at: a
  // chain of objects that did not move is not multiplied out again for every child that asks.
  mutable std::uint64_t matrixVersion_ = ~std::uint64_t{0};
  mutable std::uint64_t rotationVersion_ = ~std::uint64_t{0};  // never worked out
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Quat rotationAbove_{1, 0, 0, 0}, rotationLocal_{1, 0, 0, 0};  // what it was worked from
  SceneObject& owner_;
  const Transform* parent_ = nullptr;  // the parent object's, which owns this one's object
  Quat localRotation_{1, 0, 0, 0};
  std::uint64_t version_ = 0;
  Vec3 localPosition_{0, 0, 0};
  bool watched_ = false;  // the owner's changes are reported (Engine::watchChanges)
};

}  // namespace rk
