#include "platform/Transform.h"

#include <algorithm>

#include "platform/Engine.h"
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

// The parent owns its children, so the plain pointer is always good (and costs no lookup: this
// is on the path of every pose read).
const Transform* Transform::parentTransform() const {
  const SceneObject* p = owner_.parent_;
  return p ? &p->transform_ : nullptr;
}

void Transform::changed() {
  version_ = nextStamp();
  if (owner_.watched_) owner_.engine_.objectChanged(owner_);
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
  const Transform* p = parentTransform();
  worldMatrix_ = p ? p->localToWorld() * local : local;
  matrixVersion_ = now;
  return worldMatrix_;
}

Mat4 Transform::worldToLocal() const {
  return glm::inverse(localToWorld());
}

Vec3 Transform::position() const {
  const Transform* p = parentTransform();
  return p ? Vec3(p->localToWorld() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
  const Transform* p = parentTransform();
  setLocalPosition(p ? Vec3(p->worldToLocal() * Vec4(world, 1.0f)) : world);
}

Quat Transform::rotation() const {
  const Transform* p = parentTransform();
  if (!p) return localRotation_;
  const std::uint64_t now = version();
  if (now == rotationVersion_) return worldRotation_;
  worldRotation_ = glm::normalize(p->rotation() * localRotation_);
  rotationVersion_ = now;
  return worldRotation_;
}

void Transform::setRotation(Quat world) {
  const Transform* p = parentTransform();
  setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::lookAt(Vec3 target, Vec3 up) {
  setRotation(lookRotation(target - position(), up));
}

void Transform::rotateLocal(Vec3 axis, float degrees) {
  setLocalRotation(localRotation_ * glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

std::uint64_t Transform::version() const {
  const Transform* p = parentTransform();
  return p ? std::max(version_, p->version()) : version_;
}

}  // namespace rk
