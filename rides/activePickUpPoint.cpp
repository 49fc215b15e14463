#include "rides/activePickUpPoint.h"

namespace rickshaw {

rk::Ref<activePickUpPoint> activePickUpPoint::instance;

RK_DESCRIBE(activePickUpPoint, t) {}

}  // namespace rickshaw
