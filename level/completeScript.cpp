/*
 * Parks the arriving rickshaw in its slot and stages the end of the level. The trigger makes the
 * one-time changes and sets the complete flag; while that is set, each frame moves the camera
 * toward the viewpoint, and a timer leads to the victory display. Leaving the volume clears the
 * flag, which ends the glide.
 */
#include "level/completeScript.h"

#include "level/gameplay.h"
#include "level/playerRickshaw.h"
#include "level/stopParking.h"
#include "platform/Engine.h"
#include "rides/rideHelpers.h"

namespace rickshaw {

RK_DESCRIBE(completeScript, t) {
  t.field("pointer", &completeScript::pointer);
  t.field("followCam", &completeScript::followCam);
  t.field("followCamera", &completeScript::followCamera);
  t.field("parkingObj", &completeScript::parkingObj);
  t.field("otherDrivers", &completeScript::otherDrivers);
  t.field("walkingDriver", &completeScript::walkingDriver);
  t.step("completeFunc", &completeScript::completeFunc);
}

void completeScript::onStart() {
  myPlayer = playerRickshaw(engine());
}

void completeScript::onTriggerEnter(rk::Collider& other) {
  if (!arrivesInPlay(other.object())) return;
  const auto marker = engine().findWithTag("pickUp");  // the slot's snap marker
  complete = true;
  stopParking::park(*myPlayer, marker->transform().position(), *object().parent(),
                    object().getComponent<rk::BoxCollider>().get());
  if (auto vehicle = myPlayer->getComponent<rk::VehicleController>()) vehicle->engineSound = false;

  gameplay& level = *gameplay::instace;
  level.fadeOut();
  level.hidePanels();
  level.miniMapCanvas->setEnabled(false);
  level.showWarning = false;  // the low-fuel warning stays hidden from now on

  sittingDriver = engine().findWithTag("driver");
  if (sittingDriver) sittingDriver->setActive(false);
  walkingDriver->setActive(true);
  pointer->setActive(false);
  // The follow camera is switched off because onFrame now moves that same transform toward the
  // viewpoint.
  followCam->setEnabled(false);
  for (auto& d : otherDrivers)
    if (d) d->setActive(true);
  parkingObj->setActive(false);
  destroyRouteLine(engine());
  invoke("completeFunc", 3);
}

void completeScript::onTriggerExit(rk::Collider& other) {
  if (isPlayer(other.object())) complete = false;
}

void completeScript::onFrame() {
  if (!complete) {
    straightenCameraAwayFromPump(followCamera);
    return;
  }
  setLookAt(followCamera, true);
  // Looked up anew on each frame; when none is found, the camera keeps its place.
  if (auto view = engine().findWithTag("pickCam")) {
    rk::Transform& cam = followCam->transform();
    cam.setPosition(rk::moveTowards(cam.position(), view->transform().position(),
                                    2 * engine().time().deltaTime()));
  }
}

void completeScript::completeFunc() {
  gameplay::instace->showVictory();
}

}  // namespace rickshaw
