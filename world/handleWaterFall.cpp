#include "world/handleWaterFall.h"

#include "platform/Physics.h"

namespace rickshaw {

RK_DESCRIBE(handleWaterFall, t) {
  t.field("waterfall_to_Active", &handleWaterFall::waterfall_to_Active);
  t.field("waterfall_to_deActive", &handleWaterFall::waterfall_to_deActive);
}

// Shown first, hidden after: an object on both lists ends hidden.
void handleWaterFall::onTriggerEnter(rk::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  for (auto& o : waterfall_to_Active)
    if (o) o->setActive(true);
  for (auto& o : waterfall_to_deActive)
    if (o) o->setActive(false);
}

}  // namespace rickshaw
