#include "world/dropEffect.h"

#include "platform/Engine.h"
#include "platform/Transform.h"

namespace rickshaw {

RK_DESCRIBE(dropEffect, t) {
  t.step("animate", &dropEffect::animate);
  t.step("stopAnimation", &dropEffect::stopAnimation);
  t.field("fall_speed", &dropEffect::fall_speed);
  t.field("finalPosition", &dropEffect::finalPosition);
  t.field("fall_time", &dropEffect::fall_time).range(0, rk::kLongestSeconds);
  t.field("finalSize", &dropEffect::finalSize);
  t.field("sizeUpTime", &dropEffect::sizeUpTime).range(0, rk::kLongestSeconds);
}

namespace {
constexpr float kShrinkRate = 3;   // size units per second while falling
constexpr double kResetAfter = 2;  // seconds after each frame of the fall
}  // namespace

void dropEffect::onShow() {
  startPos = transform().localPosition();
  invoke("animate", fall_time);
}

void dropEffect::onFrame() {
  const float dt = engine().time().deltaTime();
  rk::Transform& t = transform();
  t.setLocalScale(rk::moveTowards(t.localScale(), finalSize, sizeUpTime * dt));
  if (!fall) return;
  t.setLocalPosition(rk::lerp(t.localPosition(), finalPosition, dt * fall_speed));
  t.setLocalScale(rk::moveTowards(t.localScale(), startSize, kShrinkRate * dt));
  // Scheduled again in every frame of the fall: the drop is put back for about 2 s more.
  invoke("stopAnimation", kResetAfter);
}

void dropEffect::animate() {
  fall = true;
}

void dropEffect::stopAnimation() {
  fall = false;
  transform().setLocalPosition(startPos);
  transform().setLocalScale(startSize);
}

}  // namespace rickshaw
