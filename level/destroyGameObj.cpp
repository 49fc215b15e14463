/*
 * Offers the destruction of the object it sits on as a step registered by name.
 */
#include "level/destroyGameObj.h"

#include "platform/Engine.h"

namespace rickshaw {

RK_DESCRIBE(destroyGameObj, t) {
  t.step("destroyThis", &destroyGameObj::destroyThis);
}

void destroyGameObj::destroyThis() {
  engine().destroy(rk::Ref<rk::SceneObject>(object()));
}

}  // namespace rickshaw
