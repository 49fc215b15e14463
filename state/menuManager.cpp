#include "state/menuManager.h"

#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(menuManager, t) {}

}  // namespace rickshaw
