/*
 * Stages a phone call before a ride in three phases: ringing, answered, and back to driving. The
 * ringing phase stores the phone and its camera in the shared level object, and answering stores
 * the driver figures here; the last phase uses these references to undo the changes, so the phases
 * must run in that order. Answering starts the timers that lead to the end.
 */
#include "rides/pickUpCall.h"

#include "level/gameplay.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "rides/rideHelpers.h"

namespace rickshaw {

rk::Ref<pickUpCall> pickUpCall::instance;

RK_DESCRIBE(pickUpCall, t) {
  t.field("screenPhone", &pickUpCall::screenPhone);
  t.field("ringSrc", &pickUpCall::ringSrc);
  t.field("bgImg", &pickUpCall::bgImg);
  t.field("text1", &pickUpCall::text1);
  t.field("text2", &pickUpCall::text2);
  t.field("followCam", &pickUpCall::followCam);
  t.field("nightAudio", &pickUpCall::nightAudio, rk::AssetKind::AudioClips);
  t.step("startCall", &pickUpCall::startCall)
      .step("pickCall", &pickUpCall::pickCall)
      .step("activeText2", &pickUpCall::activeText2)
      .step("startRide", &pickUpCall::startRide);
}

namespace {
void setCamera(const rk::Ref<rk::SceneObject>& o, bool on) {
  // An empty reference or an object without a camera is passed over, so a scene may lack the
  // tagged phone camera.
  if (!o) return;
  if (auto cam = o->getComponent<rk::Camera>()) cam->setEnabled(on);
}
// Emptied before it is shown, so a typing effect on the label types its text again.
void showEmptied(const rk::Ref<rk::SceneObject>& line) {
  if (auto label = line->getComponent<rk::Text>()) label->text.clear();
  line->setActive(true);
}
}  // namespace

void pickUpCall::onStart() {
  instance = this;
}

void pickUpCall::startCall() {
  gameplay& level = *gameplay::instace;
  ringSrc->play();
  // The mini-map stays off for the whole call; startRide turns it on again.
  level.miniMapCanvas->setEnabled(false);
  screenPhone->setActive(true);
  level.phoneCam = engine().findWithTag("phoneCam");
  setCamera(level.phoneCam, true);
  level.phone = engine().findWithTag("phone");
  setDrawn(level.phone, true);
}

void pickUpCall::pickCall() {
  gameplay& level = *gameplay::instace;
  level.fadeOut();
  setDrawn(level.phone, false);
  // Looked up on answering and kept, because startRide needs the same figures seven seconds later.
  driverPhone = engine().findWithTag("drvPhone");
  driver = engine().findWithTag("driver");
  secondDriver = engine().findWithTag("driver2");
  setDrawn(driverPhone, true);
  // The usual driver gives way to the second driver and the phone in hand; startRide reverses all
  // three.
  setDrawn(driver, false);
  setDrawn(secondDriver, true);
  ringSrc->stop();
  bgImg->setActive(true);
  showEmptied(text1);
  invoke("activeText2", 3);
  // Both timers count from the answer, not from each other, so the second line appears at three
  // seconds and stays for four.
  invoke("startRide", 7);
}

void pickUpCall::activeText2() {
  showEmptied(text2);
}

void pickUpCall::startRide() {
  gameplay& level = *gameplay::instace;
  level.miniMapCanvas->setEnabled(true);
  level.gamePlayPanel->setActive(true);
  level.gamePlayAnimator->play("showAnim");
  setDrawn(driver, true);
  setDrawn(driverPhone, false);
  setDrawn(secondDriver, false);
  followCam->setActive(true);
  // This is the camera startCall stored in the level, not a fresh lookup.
  setCamera(level.phoneCam, false);
  level.fadeOut();
  bgImg->setActive(false);
  // Both lines are hidden here so that a later call can show them again, emptied, one after the
  // other.
  text1->setActive(false);
  text2->setActive(false);
}

}  // namespace rickshaw
