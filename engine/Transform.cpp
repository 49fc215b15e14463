#include "platform/Transform.h"

#include <algorithm>

#include "engine/MatrixProducts.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace rk {

void Transform::reportChange() const {
  owner_.engine_.objectChanged(owner_);
}

namespace {
// What was worked out at stamp `at`, worked out again by `work` once the stamp is no longer `now`.
template <class T, class Work>
const T& keep(std::uint64_t now, std::uint64_t& at, T& kept, Work work) {
  if (now != at) {
    kept = work();
    at = now;
  }
  return kept;
}
}  // namespace

// What a transform that moves step after step keeps to work out its world matrix again: its own
// pose's composition, and the version and parenting of the parent's matrix it was multiplied by.
struct Transform::Moving {
  matrix::Recompose local;
  std::uint64_t above = 0;
  std::uint64_t parentChanges = 0;
};

Transform::Transform(SceneObject& owner) : owner_(owner) {}
Transform::~Transform() = default;

std::uint64_t Transform::refreshMatrix() const {
  const std::uint64_t above = parent_ ? parent_->refreshMatrix() : 0;
  const std::uint64_t v = std::max(version_, above);
  if (v != matrixVersion_) workOutMatrix(v, above);
  return v;
}

// An object carried along without turning (a stroller walking a straight leg) gets only its
// matrix's last column worked out again, under a parent that stayed put. Out of line, so that the
// climbs above, which mostly find every matrix current, need no registers saved.
[[gnu::noinline]] void Transform::workOutMatrix(std::uint64_t v, std::uint64_t above) const {
  Vec4 last;
  if (moving_ && moving_->above == above && moving_->parentChanges == parentChanges_ &&
      moving_->local.moved(localPosition_, localRotation_, localScale_, last)) {
    worldMatrix_[3] = parent_ ? matrix::productColumn(parent_->worldMatrix_, last) : last;
  } else {
    // Worked out a second time: it moves, so what serves the next time is kept.
    if (!moving_ && matrixVersion_ != ~std::uint64_t{0}) moving_ = std::make_unique<Moving>();
    const Mat4 local = moving_ ? moving_->local.full(localPosition_, localRotation_, localScale_)
                               : matrix::compose(localPosition_, localRotation_, localScale_);
    worldMatrix_ = parent_ ? matrix::product(parent_->worldMatrix_, local) : local;
    if (moving_) {
      moving_->above = above;
      moving_->parentChanges = parentChanges_;
    }
  }
  matrixVersion_ = v;
}

Mat4 Transform::worldToLocal() const {
  return keep(refreshMatrix(), inverseVersion_, inverseMatrix_,
              [this] { return glm::inverse(worldMatrix_); });
}

// The parent's matrix is current when it was worked out at its chain's version: a climb without a
// call (most parents stand still).
Vec3 Transform::positionUnderParent() const {
  const Transform& p = *parent_;
  if (p.matrixVersion_ != p.version()) return positionOnceMoved();
  return matrix::point(p.worldMatrix_, localPosition_);
}

[[gnu::noinline]] Vec3 Transform::positionOnceMoved() const {
  parent_->refreshMatrix();
  return matrix::point(parent_->worldMatrix_, localPosition_);
}

void Transform::setPosition(Vec3 world) {
  setLocalPosition(parent_ ? matrix::point(parent_->worldToLocal(), world) : world);
}

std::uint64_t Transform::refreshRotation() const {
  const Transform& p = *parent_;
  const std::uint64_t v = std::max(version_, p.parent_ ? p.refreshRotation() : p.version_);
  if (v != rotationVersion_) workOutRotation(v);
  return v;
}

// The world rotation follows from the parent's and its own alone: an object carried along without
// turning (a volume ahead of a walker) keeps it while those are the same bits. Out of line, as the
// matrix's.
[[gnu::noinline]] void Transform::workOutRotation(std::uint64_t v) const {
  const Transform& p = *parent_;
  const Quat& above = p.parent_ ? p.worldRotation_ : p.localRotation_;
  if (rotationVersion_ == ~std::uint64_t{0} || !sameBits(above, rotationAbove_) ||
      !sameBits(localRotation_, rotationLocal_)) {
    rotationAbove_ = above;
    rotationLocal_ = localRotation_;
    worldRotation_ = glm::normalize(above * localRotation_);
  }
  rotationVersion_ = v;
}

Quat Transform::inverseRotation() const {
  return keep(parent_ ? refreshRotation() : version_, inverseRotationVersion_, inverseRotation_,
              [this] { return glm::inverse(parent_ ? worldRotation_ : localRotation_); });
}

void Transform::setRotation(Quat world) {
  setLocalRotation(parent_ ? parent_->inverseRotation() * world : world);
}

void Transform::lookAt(Vec3 target, Vec3 up) {
  setRotation(lookRotation(target - position(), up));
}

}  // namespace rk
