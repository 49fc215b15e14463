#include "level/lookAtObj.h"

#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(lookAtObj, t) {
  t.field("target", &lookAtObj::target);
}

void lookAtObj::onFrame() {
  // The fuel station hands over its target at run time; until then there is nothing to face.
  if (!target) return;
  transform().lookAt(target->transform().position(), rk::kWorldUp);
}

}  // namespace rickshaw
