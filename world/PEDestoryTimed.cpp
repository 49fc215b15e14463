/*
 * Registers the component without any fields or steps.
 */
#include "world/PEDestoryTimed.h"

#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(PEDestoryTimed, t) {}

}  // namespace rickshaw
