/*
 * Moves the object towards endPosY every frame, while a routine started once tests every five real
 * seconds whether it has arrived.
 */
#include "world/balloon.h"

#include "platform/Engine.h"
#include "platform/Transform.h"

namespace rickshaw {

RK_DESCRIBE(balloon, t) {
  t.field("speed", &balloon::speed);
  t.field("startPosY", &balloon::startPosY);
  t.field("endPosY", &balloon::endPosY);
}

namespace {
constexpr double kCheckEvery = 5;  // real seconds
}

void balloon::onStart() {
  startRoutine(checkPos());
}

void balloon::onFrame() {
  const float y = transform().position().y;
  setHeight(rk::moveTowards(y, endPosY, speed * engine().time().deltaTime()));
}

rk::Routine balloon::checkPos() {
  for (;;) {
    co_await rk::waitRealSeconds(kCheckEvery);
    // The exact comparison relies on moveTowards ending on endPosY itself, not merely near it.
    if (transform().position().y == endPosY) setHeight(startPosY);
  }
}

void balloon::setHeight(float y) {
  rk::Vec3 p = transform().position();
  p.y = y;
  transform().setPosition(p);
}

}  // namespace rickshaw
