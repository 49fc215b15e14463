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
  if (Xaxis) transform().rotateLocal(turnX_);
  if (Yaxis) transform().rotateLocal(turnY_);
  if (Zaxis) transform().rotateLocal(turnZ_);
}

}  // namespace rickshaw
