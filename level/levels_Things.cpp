/*
 * Shows the start object on creation and applies the two lists at start; empty references are
 * skipped.
 */
#include "level/levels_Things.h"

#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(levels_Things, t) {
  t.field("startObj", &levels_Things::startObj);
  t.field("activate", &levels_Things::activate);
  t.field("de_activate", &levels_Things::de_activate);
}

void levels_Things::onCreate() {
  if (startObj) startObj->setActive(true);
}

void levels_Things::onStart() {
  for (auto& o : activate)
    if (o) o->setActive(true);
  // Runs after the loop above, so an object in both lists ends inactive.
  for (auto& o : de_activate)
    if (o) o->setActive(false);
}

}  // namespace rickshaw
