/*
 * Runs a drop-off from arrival to the next part of the level. Entering the volume parks the
 * rickshaw and queues timed steps that swap the seated figures for walking ones. Seven seconds
 * after entry hideCollider releases the rickshaw, and outcome picks how the level goes on, which
 * goOn carries out. The steps are queued by name, so each string given to invoke must match one
 * registered in RK_DESCRIBE.
 */
#include "rides/readyToGo.h"

#include "level/destroyGameObj.h"
#include "level/gameplay.h"
#include "level/playerRickshaw.h"
#include "level/stopParking.h"
#include "platform/Engine.h"
#include "rides/distanceCalculator.h"
#include "rides/notificationView.h"
#include "rides/pickUpCall.h"
#include "rides/rideHelpers.h"
#include "state/menuManager.h"
#include "state/progress.h"
#include "state/sceneNames.h"
#include "state/storedKeys.h"

namespace rickshaw {

rk::Ref<readyToGo> readyToGo::instance;

RK_DESCRIBE(readyToGo, t) {
  t.field("followCam", &readyToGo::followCam);
  t.field("followCamera", &readyToGo::followCamera);
  t.field("walkingPassengers", &readyToGo::walkingPassengers);
  t.field("completePoint", &readyToGo::completePoint);
  t.field("parkingObj", &readyToGo::parkingObj);
  t.field("isLast", &readyToGo::isLast);
  t.step("hideUI", &readyToGo::hideUI)
      .step("activeOther", &readyToGo::activeOther)
      .step("hideOther", &readyToGo::hideOther)
      .step("hideCollider", &readyToGo::hideCollider)
      .step("showDescription", &readyToGo::showDescription);
}

// The last ride ends in Victory on early levels and in Park on later ones. City with levelNum 4
// outside free mode gives Victory, levelNum 5 gives Park. The highway applies the same limit to
// its own slot and free-mode flag; offroad stops at 1 and has no free-mode test.
readyToGo::Outcome readyToGo::outcome(const std::string& scene, bool isLast) {
  const bool career = scene == scene::city || scene == scene::highway || scene == scene::offroad;
  if (!career) return Outcome::RouteOnly;
  if (!isLast) return Outcome::NextRequest;
  bool early = false;
  if (scene == scene::city)
    early = menuManager::levelNum <= 4 && !menuManager::freeMode;
  else if (scene == scene::highway)
    early = menuManager::highwayLevelNum <= 4 && !menuManager::highwayFreeMode;
  else
    early = menuManager::offroadLevelNum <= 1;
  return early ? Outcome::Victory : Outcome::Park;
}

void readyToGo::onStart() {
  instance = this;
  myPlayer = playerRickshaw(engine());
  fillSeatedPassengers(engine(), sittingPassengers);
}

void readyToGo::onFrame() {
  // isOnce latches on the first frame after arrival and stays set when reached is cleared again.
  if (reached)
    isOnce = true;
  else
    straightenCameraAwayFromPump(followCamera);
}

void readyToGo::onTriggerEnter(rk::Collider& other) {
  if (!arrivesInPlay(other.object())) return;
  reached = true;
  // Closes the distance measurement that readyToSit opened at the pickup.
  distanceCalculator::start_Calculate = false;
  const auto marker = engine().findWithTag("drop");
  stopParking::park(*myPlayer, marker->transform().position(), *object().parent(),
                    object().getComponent<rk::BoxCollider>().get());
  gameplay::instace->fadeOut();
  invoke("hideUI", 1);
  parkingObj->setActive(false);
  // Figure 1 steps out at once and figure 0 two seconds later through activeOther. at() throws if
  // the scene lists fewer than two figures.
  walkingPassengers.at(1)->setActive(true);
  invoke("activeOther", 2);
  // For rickshaw 5 seat 0 empties now and seat 1 after two seconds, in step with the two walking
  // figures. Other rickshaws empty both seats at once.
  if (selectedRickshaw(engine().store()) == 5) {
    // Rickshaw 5's passengers get out one after the other.
    invoke("hideOther", 2);
    setDrawn(sittingPassengers[0], false);
  } else {
    for (auto& p : sittingPassengers) setDrawn(p, false);
  }
  invoke("hideCollider", 7);
}

void readyToGo::onTriggerExit(rk::Collider& other) {
  // The queued steps are not cancelled here, so hideCollider still runs after an early exit.
  if (isPlayer(other.object())) reached = false;
}

void readyToGo::hideUI() {
  gameplay::instace->gamePlayAnimator->play("hideAnim");
}
void readyToGo::activeOther() {
  walkingPassengers.at(0)->setActive(true);
}
void readyToGo::hideOther() {
  setDrawn(sittingPassengers.at(1), false);
}

void readyToGo::hideCollider() {
  reached = false;
  gameplay::instace->fadeOut();
  stopParking::release(*myPlayer);
  followCam->setEnabled(true);
  if (menuManager::freeMode) {
    addCash(engine().store(), 500);
  }
  completePoint->setActive(true);
  for (auto& p : walkingPassengers)
    if (p) p->setActive(false);
  goOn(outcome(engine().sceneName(), isLast));
}

// Park removes the stop at once and NextRequest two seconds later; Victory and RouteOnly leave it
// standing. The route line goes in all four cases.
void readyToGo::goOn(Outcome how) {
  switch (how) {
    case Outcome::Victory:
      gameplay::instace->showVictory();  // the drop point itself stays
      break;
    case Outcome::Park: {
      notificationView& panel = *notificationView::instance;
      panel.viewNotification();
      panel.description->text = kPark;
      showDescription();
      break;
    }
    case Outcome::NextRequest:
      pickUpCall::instance->startCall();
      // hideCollider has just enabled the camera component; this switches off the whole object
      // that carries it.
      followCam->object().setActive(false);
      invoke("showDescription", 2);
      break;
    case Outcome::RouteOnly:
      break;
  }
  destroyRouteLine(engine());
}

// Shows no text, whatever its name suggests: it calls destroyThis on the parent, which must
// therefore carry a destroyGameObj.
void readyToGo::showDescription() {
  object().parent()->getComponent<destroyGameObj>()->destroyThis();
}

}  // namespace rickshaw
