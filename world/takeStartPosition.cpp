/*
 * Activates one randomly indexed entry at start and leaves the others as they are.
 */
#include "world/takeStartPosition.h"

#include "platform/Engine.h"

namespace rickshaw {

RK_DESCRIBE(takeStartPosition, t) {
  t.field("startingPos", &takeStartPosition::startingPos);
}

void takeStartPosition::onStart() {
  // An empty list has no valid index to draw, so nothing is shown.
  if (startingPos.empty()) return;
  const int n = static_cast<int>(startingPos.size());
  startingPos[static_cast<std::size_t>(engine().random().range(0, n))]->setActive(true);
}

}  // namespace rickshaw
