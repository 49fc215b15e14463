#include "world/wheelrotate.h"

#include <bit>
#include <cstdint>

#include "platform/Engine.h"
#include "platform/Transform.h"

namespace rickshaw {

RK_DESCRIBE(wheelrotate, t) {
  t.field("Xaxis", &wheelrotate::Xaxis);
  t.field("Yaxis", &wheelrotate::Yaxis);
  t.field("Zaxis", &wheelrotate::Zaxis);
  t.field("speed", &wheelrotate::speed);
  t.field("IsInFixedUpdate", &wheelrotate::IsInFixedUpdate);
}

namespace {

// The last turn worked out: a vehicle's wheels start alike and spin by the same turn, step after
// step, so all but the first of them take the product from here, bit for bit.
struct Spin {
  rk::Quat from{1, 0, 0, 0}, by{1, 0, 0, 0}, to = from * by;
};
thread_local Spin lastSpin;

void spin(rk::Transform& t, const rk::Quat& turn) {
  const rk::Quat from = t.localRotation();
  if (!rk::sameBits(from, lastSpin.from) || !rk::sameBits(turn, lastSpin.by))
    lastSpin = {from, turn, from * turn};
  t.setLocalRotation(lastSpin.to);  // what rotateLocal(turn) hands over
}

}  // namespace

void wheelrotate::onPhysicsStep() {
  if (IsInFixedUpdate) return;
  const float degrees = speed * engine().time().deltaTime();
  // By the bits: a turn of -0 degrees is not quite the turn of 0.
  if (std::bit_cast<std::uint32_t>(degrees) != std::bit_cast<std::uint32_t>(turnDegrees_)) {
    turnDegrees_ = degrees;
    turnX_ = rk::turnAbout(rk::kRight, degrees);
    turnY_ = rk::turnAbout(rk::kWorldUp, degrees);
    turnZ_ = rk::turnAbout(rk::kForward, degrees);
  }
  rk::Transform& t = transform();
  if (Xaxis) spin(t, turnX_);
  if (Yaxis) spin(t, turnY_);
  if (Zaxis) spin(t, turnZ_);
}

}  // namespace rickshaw
