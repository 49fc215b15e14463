/*
 * Registers the steps under the names that the class's delayed calls use, so the two must match.
 */
#include "menu/hideAfterTime.h"

namespace rickshaw {

RK_DESCRIBE(hideAfterTime, t) {
  t.step("hideTime", &hideAfterTime::hideTime)
      .step("show", &hideAfterTime::show)
      .step("hide", &hideAfterTime::hide);
  t.field("otherTime", &hideAfterTime::otherTime).range(0, rk::kLongestSeconds);
  t.field("OtherObj", &hideAfterTime::OtherObj);
}

}  // namespace rickshaw
