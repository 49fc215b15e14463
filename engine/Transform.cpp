#include "platform/Transform.h"

#include <algorithm>

#include "platform/SceneObject.h"

namespace rk {
namespace {
// Stamps from one process-wide counter: the newest stamp along the parent chain tells whether
// anything moved since a reader last looked.
std::uint64_t nextStamp() {
  static std::uint64_t counter = 0;
  return ++counter;
}
}  // namespace

const Transform* Transform::parent() const {
  const SceneObject* p = owner_.parent_;
  return p ? &p->transform_ : nullptr;
}

void Transform::changed() {
  version_ = nextStamp();
}

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  changed();
}
void Transform::setLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  changed();
}
void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  changed();
}

Mat4 Transform::localToWorld() const {
  const std::uint64_t now = version();
  if (now == matrixVersion_) return worldMatrix_;
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  const Transform* p = parent();
  worldMatrix_ = p ? p->localToWorld() * local : local;
  matrixVersion_ = now;
  return worldMatrix_;
}

Mat4 Transform::worldToLocal() const {
  const std::uint64_t now = version();
  if (now == inverseVersion_) return inverseMatrix_;
  inverseMatrix_ = glm::inverse(localToWorld());
  inverseVersion_ = now;
  return inverseMatrix_;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? Vec3(p->localToWorld() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
  const Transform* p = parent();
  setLocalPosition(p ? Vec3(p->worldToLocal() * Vec4(world, 1.0f)) : world);
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  if (!p) return localRotation_;
  const std::uint64_t now = version();
  if (now == rotationVersion_) return worldRotation_;
  worldRotation_ = glm::normalize(p->rotation() * localRotation_);
  rotationVersion_ = now;
  return worldRotation_;
}

Quat Transform::inverseRotation() const {
  const std::uint64_t now = version();
  if (now == inverseRotationVersion_) return inverseRotation_;
  inverseRotation_ = glm::inverse(rotation());
  inverseRotationVersion_ = now;
  return inverseRotation_;
}

void Transform::setRotation(Quat world) {
  const Transform* p = parent();
  setLocalRotation(p ? p->inverseRotation() * world : world);
}

void Transform::lookAt(Vec3 target, Vec3 up) {
  setRotation(lookRotation(target - position(), up));
}

void Transform::rotateLocal(Quat turn) {
  setLocalRotation(localRotation_ * turn);
}

std::uint64_t Transform::version() const {
  const Transform* p = parent();
  return p ? std::max(version_, p->version()) : version_;
}

}  // namespace rk
