#include "rides/activePickUpPoint.h"

#include "platform/Engine.h"
#include "rides/rideHelpers.h"

namespace rickshaw {

rk::Ref<activePickUpPoint> activePickUpPoint::instance;

RK_DESCRIBE(activePickUpPoint, t) {
  t.field("pickPoint", &activePickUpPoint::pickPoint);
}

void activePickUpPoint::onStart() {
  instance = this;
}

// Reveals its point at most once; a later request stays raised until the next scene clears it.
void activePickUpPoint::onFrame() {
  if (!activePickPoint || isOnce) return;
  isOnce = true;
  activePickPoint = false;
  pickPoint->setActive(true);
  destroyRouteLine(engine());
}

}  // namespace rickshaw
