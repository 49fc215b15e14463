/*
 * Runs a pickup from arrival to departure. Entering the volume parks the rickshaw and queues
 * hideCollider, which after the boarding time releases it, replaces the walking figures with
 * seated ones and removes the stop. Outside the multiplayer scene it also starts the distance
 * measurement, fades the view and reveals the drop point, where readyToGo takes over. In the race
 * those parts are skipped and win_lose_checker is told of the pickup instead.
 */
#include "rides/readyToSit.h"

#include "level/destroyGameObj.h"
#include "level/gameplay.h"
#include "level/playerRickshaw.h"
#include "level/stopParking.h"
#include "platform/Engine.h"
#include "race/win_lose_checker.h"
#include "rides/distanceCalculator.h"
#include "rides/notificationView.h"
#include "rides/rideHelpers.h"
#include "state/sceneNames.h"

namespace rickshaw {

rk::Ref<readyToSit> readyToSit::instance;

RK_DESCRIBE(readyToSit, t) {
  t.field("walkingPassengers", &readyToSit::walkingPassengers);
  t.field("followCam", &readyToSit::followCam);
  t.field("followCamera", &readyToSit::followCamera);
  t.field("dropPoint", &readyToSit::dropPoint);
  t.field("parkingObj", &readyToSit::parkingObj);
  t.step("hideUI", &readyToSit::hideUI)
      .step("hideCollider", &readyToSit::hideCollider)
      .step("activeSittingPassengers", &readyToSit::activeSittingPassengers)
      .step("stopCam", &readyToSit::stopCam);
}

// This is the delay before hideCollider, so it sets how long the rickshaw is held: 4 seconds in
// the race, 9 elsewhere.
double readyToSit::boardingSeconds(const std::string& scene) {
  return scene == scene::multiPlayer ? 4 : 9;
}

void readyToSit::onStart() {
  instance = this;
  fillSeatedPassengers(engine(), sittingPassengers);
}

void readyToSit::onFrame() {
  // Looked up until found, since the rickshaw may still be hidden when this stop starts.
  if (!myPlayer) myPlayer = playerRickshaw(engine());
  if (isReached)
    isOnce = true;
  else
    straightenCameraAwayFromPump(followCamera);
}

void readyToSit::onTriggerEnter(rk::Collider& other) {
  if (!arrivesInPlay(other.object())) return;
  // A stop shown where the rickshaw stands is entered before its first frame.
  if (!myPlayer) myPlayer = playerRickshaw(engine());
  const bool race = engine().sceneName() == scene::multiPlayer;
  isReached = true;
  if (race) {
    win_lose_checker::isPicked = true;
  } else {
    // The starting position is saved before measuring is switched on, so the ride is counted from
    // this stop.
    distanceCalculator::instance->savePos();
    distanceCalculator::start_Calculate = true;
    gameplay::instace->fadeOut();
    invoke("hideUI", 1);
  }
  const auto marker = engine().findWithTag("pickUp");
  stopParking::park(*myPlayer, marker->transform().position(), *object().parent(),
                    object().getComponent<rk::BoxCollider>().get());
  parkingObj->setActive(false);
  invoke("hideCollider", boardingSeconds(engine().sceneName()));
}

void readyToSit::onTriggerExit(rk::Collider& other) {
  // Leaving the volume lets onFrame straighten the camera again but does not cancel the queued
  // hideCollider.
  if (isPlayer(other.object())) isReached = false;
}

void readyToSit::hideUI() {
  gameplay::instace->gamePlayAnimator->play("hideAnim");
}

void readyToSit::hideCollider() {
  const bool race = engine().sceneName() == scene::multiPlayer;
  isReached = false;
  if (!race) {
    gameplay::instace->fadeOut();
    notificationView& panel = *notificationView::instance;
    panel.viewNotification();
    panel.description->text = "Now go and drop the passengers at their destination.";
    // The drop point is shown before this stop is destroyed below, so the ride has its next target
    // first.
    dropPoint->setActive(true);
  }
  stopParking::release(*myPlayer);
  // Also undoes stopCam, in case the camera was stopped during boarding.
  followCam->setEnabled(true);
  for (auto& p : walkingPassengers)
    if (p) p->setActive(false);
  // Retries seats that were not found at start. Drawing both afterwards gives the same end state
  // whether or not sitPlz has already shown them.
  fillSeatedPassengers(engine(), sittingPassengers);
  for (auto& p : sittingPassengers) setDrawn(p, true);
  isOnce = false;
  object().parent()->getComponent<destroyGameObj>()->destroyThis();
  if (!race) destroyRouteLine(engine());
}

void readyToSit::activeSittingPassengers() {
  startRoutine(sitPlz());
}

void readyToSit::stopCam() {
  followCam->setEnabled(false);
}

// Rickshaw 5 seats its passengers one by one as they climb in.
rk::Routine readyToSit::sitPlz() {
  // Seat 1 is drawn at once and seat 0 after 2.95 seconds. Both slots exist by then because
  // fillSeatedPassengers grows the list to two, and setDrawn ignores a seat still not found.
  fillSeatedPassengers(engine(), sittingPassengers);
  setDrawn(sittingPassengers.at(1), true);
  co_await rk::waitRealSeconds(2.95);
  setDrawn(sittingPassengers.at(0), true);
}

}  // namespace rickshaw
