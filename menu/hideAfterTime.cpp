#include "menu/hideAfterTime.h"

namespace rickshaw {

RK_DESCRIBE(hideAfterTime, t) {
  t.step("hideTime", &hideAfterTime::hideTime)
      .step("show", &hideAfterTime::show)
      .step("hide", &hideAfterTime::hide);
}

}  // namespace rickshaw
