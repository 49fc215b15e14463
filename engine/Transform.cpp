#include "platform/Transform.h"

#include <algorithm>
#include <cstring>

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

// What was worked out at stamp `at`, worked out again by `work` once the stamp is no longer `now`.
template <class T, class Work>
T keep(std::uint64_t now, std::uint64_t& at, T& kept, Work work) {
  if (now != at) {
    kept = work();
    at = now;
  }
  return kept;
}

bool sameBits(const Quat& a, const Quat& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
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
// Walkers and path movers hand over the same rotation step after step: the same bits normalise
// to the same bits, so the work is skipped (the change is still stamped, as before).
void Transform::setLocalRotation(Quat q) {
  if (!sameBits(q, rotationGiven_)) {
    rotationGiven_ = q;
    localRotation_ = glm::normalize(q);
  }
  changed();
}
void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  changed();
}

Mat4 Transform::localToWorld() const {
  return keep(version(), matrixVersion_, worldMatrix_, [this] {
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    const Transform* p = parentTransform();
    return p ? p->localToWorld() * local : local;
  });
}

Mat4 Transform::worldToLocal() const {
  return keep(version(), inverseVersion_, inverseMatrix_,
              [this] { return glm::inverse(localToWorld()); });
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
  return keep(version(), rotationVersion_, worldRotation_,
              [&] { return glm::normalize(p->rotation() * localRotation_); });
}

Quat Transform::inverseRotation() const {
  return keep(version(), inverseRotationVersion_, inverseRotation_,
              [this] { return glm::inverse(rotation()); });
}

void Transform::setRotation(Quat world) {
  const Transform* p = parentTransform();
  setLocalRotation(p ? p->inverseRotation() * world : world);
}

void Transform::lookAt(Vec3 target, Vec3 up) {
  setRotation(lookRotation(target - position(), up));
}

void Transform::rotateLocal(Quat turn) {
  setLocalRotation(localRotation_ * turn);
}

std::uint64_t Transform::version() const {
  const Transform* p = parentTransform();
  return p ? std::max(version_, p->version()) : version_;
}

}  // namespace rk
