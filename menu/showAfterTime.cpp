#include "menu/showAfterTime.h"

namespace rickshaw {

RK_DESCRIBE(showAfterTime, t) {
  t.step("show", &showAfterTime::show);
}

}  // namespace rickshaw
