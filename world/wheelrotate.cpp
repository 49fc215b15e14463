#include "world/wheelrotate.h"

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
  if (Xaxis) transform().rotateLocal(rk::kRight, degrees);
  if (Yaxis) transform().rotateLocal(rk::kWorldUp, degrees);
  if (Zaxis) transform().rotateLocal(rk::kForward, degrees);
}

}  // namespace rickshaw
