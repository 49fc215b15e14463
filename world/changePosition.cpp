/*
 * Finds the object tagged "start" once and copies its world rotation into this object's local
 * angles.
 */
#include "world/changePosition.h"

#include "platform/Engine.h"
#include "platform/Transform.h"

namespace rickshaw {

RK_DESCRIBE(changePosition, t) {
  t.field("position", &changePosition::position);
}

void changePosition::onStart() {
  position = engine().findWithTag("start");
  transform().setLocalEulerAngles(position->transform().eulerAngles());
}

}  // namespace rickshaw
