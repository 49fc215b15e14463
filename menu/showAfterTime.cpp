/*
 * Declares show by name, so that onStart's delayed invoke can find it.
 */
#include "menu/showAfterTime.h"

namespace rickshaw {

RK_DESCRIBE(showAfterTime, t) {
  t.step("show", &showAfterTime::show);
  t.field("time", &showAfterTime::time).range(0, rk::kLongestSeconds);
  t.field("obj", &showAfterTime::obj);
}

}  // namespace rickshaw
