#include "platform/Transform.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace rk {

void Transform::reportChange() const {
  owner_.engine_.objectChanged(owner_);
}

std::uint64_t Transform::refreshMatrix() const {
  const std::uint64_t v = parent_ ? std::max(version_, parent_->refreshMatrix()) : version_;
  if (v != matrixVersion_) {
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    worldMatrix_ = parent_ ? parent_->worldMatrix_ * local : local;
    matrixVersion_ = v;
  }
  return v;
}

Mat4 Transform::worldToLocal() const {
  const std::uint64_t v = refreshMatrix();
  if (v != inverseVersion_) {
    inverseMatrix_ = glm::inverse(worldMatrix_);
    inverseVersion_ = v;
  }
  return inverseMatrix_;
}

Vec3 Transform::positionUnderParent() const {
  parent_->refreshMatrix();
  return Vec3(parent_->worldMatrix_ * Vec4(localPosition_, 1.0f));
}

void Transform::setPosition(Vec3 world) {
  setLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(world, 1.0f)) : world);
}

std::uint64_t Transform::refreshRotation() const {
  const Transform& p = *parent_;
  const std::uint64_t v = std::max(version_, p.parent_ ? p.refreshRotation() : p.version_);
  if (v != rotationVersion_) {
    worldRotation_ =
        glm::normalize((p.parent_ ? p.worldRotation_ : p.localRotation_) * localRotation_);
    rotationVersion_ = v;
  }
  return v;
}

Quat Transform::inverseRotation() const {
  const std::uint64_t v = parent_ ? refreshRotation() : version_;
  if (v != inverseRotationVersion_) {
    inverseRotation_ = glm::inverse(parent_ ? worldRotation_ : localRotation_);
    inverseRotationVersion_ = v;
  }
  return inverseRotation_;
}

void Transform::setRotation(Quat world) {
  setLocalRotation(parent_ ? parent_->inverseRotation() * world : world);
}

void Transform::lookAt(Vec3 target, Vec3 up) {
  setRotation(lookRotation(target - position(), up));
}

}  // namespace rk
