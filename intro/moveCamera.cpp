/*
 * On each frame, glides its own object to the viewpoint with look-at on while a stop is in
 * progress, and otherwise keeps look-at off.
 */
#include "intro/moveCamera.h"

#include "platform/Engine.h"
#include "rides/readyToGo.h"
#include "rides/readyToSit.h"
#include "rides/rideHelpers.h"

namespace rickshaw {

RK_DESCRIBE(moveCamera, t) {
  t.field("destination", &moveCamera::destination);
  t.field("followCamera", &moveCamera::followCamera);
}

void moveCamera::onFrame() {
  // A finished stop's instance reads absent, which counts as not at a stop.
  const bool atStop = (readyToSit::instance && readyToSit::instance->isReached) ||
                      (readyToGo::instance && readyToGo::instance->reached);
  if (atStop) {
    setLookAt(followCamera, true);
    // The step is scaled to 2 units a second: a frame of 0.02 seconds moves at most 0.04.
    transform().setPosition(rk::moveTowards(transform().position(),
                                            destination->transform().position(),
                                            2 * engine().time().deltaTime()));
    isOnce = true;
    return;
  }
  setLookAt(followCamera, false);
  // Only the first frame after a stop resets the rotation; later frames leave it alone.
  if (isOnce) {
    followCamera->transform().setLocalRotation(rk::Quat{1, 0, 0, 0});
    isOnce = false;
  }
}

}  // namespace rickshaw
