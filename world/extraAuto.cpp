/*
 * Reads the stored rickshaw choice once at start and uses it as an index into the list.
 */
#include "world/extraAuto.h"

#include "platform/Engine.h"
#include "state/progress.h"
#include "state/storedKeys.h"

namespace rickshaw {

RK_DESCRIBE(extraAuto, t) {
  t.field("extraAutos", &extraAuto::extraAutos);
}

void extraAuto::onStart() {
  const int c = selectedRickshaw(engine().store());
  // With three entries, 0 to 2 pass; -1 or 3 shows nothing.
  if (c < 0 || static_cast<std::size_t>(c) >= extraAutos.size()) return;
  extraAutos[static_cast<std::size_t>(c)]->setActive(true);
}

}  // namespace rickshaw
