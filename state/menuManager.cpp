#include "state/menuManager.h"

namespace rickshaw {

RK_DESCRIBE(menuManager, t) {}

}  // namespace rickshaw
