/*
 * Swaps the idle attendant for the waving one while a player's rickshaw with less than
 * three-quarters of a tank is inside the trigger. Entering starts a repeating distance check that
 * turns the waving figure's look-at on or off; leaving stops the check and brings the idle figure
 * back.
 */
#include "fuel/fillerManChange.h"

#include "level/gameplay.h"
#include "level/lookAtObj.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "state/progress.h"
#include "state/storedKeys.h"

namespace rickshaw {

RK_DESCRIBE(fillerManChange, t) {
  // invokeRepeating below finds the method by this name, so the two strings must match.
  t.step("checDistance", &fillerManChange::checDistance);
  t.field("handRiasingMan", &fillerManChange::handRiasingMan);
  t.field("idleMan", &fillerManChange::idleMan);
}

namespace {
// Closer than this the attendant stops turning after the rickshaw.
constexpr float kStopTurningWithin = 2.5f;
}  // namespace

rk::Ref<rk::SceneObject> fillerManChange::rickshaw() const {
  const int c = selectedRickshaw(engine().store());
  // at() throws if the stored choice is outside the list of players.
  return gameplay::instace->players.at(static_cast<std::size_t>(c));
}

void fillerManChange::onTriggerEnter(rk::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  // Strictly below three-quarters: a tank at exactly 0.75 still gets the offer, but no wave.
  if (gameplay::instace->fuelImg->fillAmount >= 0.75f) return;
  handRiasingMan->setActive(true);
  handRiasingMan->getComponent<lookAtObj>()->target = rickshaw();
  idleMan->setActive(false);
  invokeRepeating("checDistance", 0.5, 0.15);
}

void fillerManChange::checDistance() {
  const float d =
      rk::distance(rickshaw()->transform().position(), handRiasingMan->transform().position());
  // Works both ways: at 2.4 the turning stops, and at 2.5 or more it starts again.
  handRiasingMan->getComponent<lookAtObj>()->setEnabled(d >= kStopTurningWithin);
}

void fillerManChange::onTriggerExit(rk::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  // The fill is not tested here, so leaving restores the idle figure whether or not a wave had
  // begun.
  handRiasingMan->setActive(false);
  idleMan->setActive(true);
  cancelInvoke();
}

}  // namespace rickshaw
