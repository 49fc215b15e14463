#include "race/win_lose_checker.h"

#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(win_lose_checker, t) {}

}  // namespace rickshaw
