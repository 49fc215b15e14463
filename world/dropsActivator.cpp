/*
 * Shows water on the lens in two timed stages after the player enters: full strength for two
 * seconds, then a weaker filter until everything is hidden at four. The camera may lack a
 * LensFilter, in which case only the drops are shown and hidden.
 */
#include "world/dropsActivator.h"

#include "platform/Physics.h"
#include "platform/Render.h"

namespace rickshaw {

RK_DESCRIBE(dropsActivator, t) {
  t.step("hideEffect", &dropsActivator::hideEffect);
  t.step("hideDrops", &dropsActivator::hideDrops);
  t.field("drops", &dropsActivator::drops);
  t.field("followCam", &dropsActivator::followCam);
}

namespace {
void setFilter(rk::LensFilter& filter, float sizeX, float sizeY, float speed) {
  filter.dropSizeX = sizeX;
  filter.dropSizeY = sizeY;
  filter.speed = speed;
}
}  // namespace

// Every entry starts the splash over; a hideDrops pending from an earlier one still runs.
void dropsActivator::onTriggerEnter(rk::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  if (auto filter = followCam->getComponent<rk::LensFilter>()) {
    filter->setEnabled(true);
    setFilter(*filter, 1, 0.5f, 1);
  }
  // Showing the group is what starts each drop's own fall timer.
  drops->setActive(true);
  invoke("hideEffect", 2);
  invoke("hideDrops", 4);
}

// Only weakens the filter; hideDrops is what disables it.
void dropsActivator::hideEffect() {
  if (auto filter = followCam->getComponent<rk::LensFilter>()) setFilter(*filter, 0.2f, 0.2f, 0.2f);
}

void dropsActivator::hideDrops() {
  drops->setActive(false);
  if (auto filter = followCam->getComponent<rk::LensFilter>()) filter->setEnabled(false);
}

}  // namespace rickshaw
