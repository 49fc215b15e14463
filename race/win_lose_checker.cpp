#include "race/win_lose_checker.h"

namespace rickshaw {

RK_DESCRIBE(win_lose_checker, t) {}

}  // namespace rickshaw
