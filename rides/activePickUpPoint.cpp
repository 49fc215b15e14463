#include "rides/activePickUpPoint.h"

#include "platform/SceneObject.h"

namespace rickshaw {

rk::Ref<activePickUpPoint> activePickUpPoint::instance;

RK_DESCRIBE(activePickUpPoint, t) {}

}  // namespace rickshaw
