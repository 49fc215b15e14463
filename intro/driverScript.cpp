/*
 * Runs the phone-call intro as a chain of timed steps. The driver walks to one of two spots or
 * stays put, the phone rings, and an answer leads through two texts to the end. A walk sets
 * isOnce, which makes onFrame watch for the arrival and start the ring. The timed end and a skip
 * meet in endIntro, which swaps in the seated driver, shows the fuel point and destroys this
 * object.
 */
#include "intro/driverScript.h"

#include "level/gameplay.h"
#include "platform/Engine.h"
#include "state/progress.h"

namespace rickshaw {

rk::Ref<driverScript> driverScript::instance;

RK_DESCRIBE(driverScript, t) {
  t.field("myAnim", &driverScript::myAnim);
  t.field("destination", &driverScript::destination);
  t.field("destination2", &driverScript::destination2);
  t.field("cellPhone", &driverScript::cellPhone);
  t.field("phoneLight", &driverScript::phoneLight);
  t.field("cam", &driverScript::cam);
  t.field("fuelPoint", &driverScript::fuelPoint);
  t.field("bgImg", &driverScript::bgImg);
  t.field("text1", &driverScript::text1);
  t.field("text2", &driverScript::text2);
  t.field("ringSource", &driverScript::ringSource);
  t.field("cam2", &driverScript::cam2);
  t.field("sittingDriver", &driverScript::sittingDriver);
  t.field("screenPhone", &driverScript::screenPhone);
  t.field("hand", &driverScript::hand);
  t.step("answerCall", &driverScript::answerCall)
      .step("skip", &driverScript::skip)
      .step("checkPhone", &driverScript::checkPhone)
      .step("checkPhone2", &driverScript::checkPhone2)
      .step("checkPhone3", &driverScript::checkPhone3)
      .step("activeSellPhone", &driverScript::activeSellPhone)
      .step("lightOff", &driverScript::lightOff)
      .step("activeText2", &driverScript::activeText2);
}

void driverScript::onCreate() {
  instance = this;
  start = false;  // a new scene's intro has not ended yet
}

void driverScript::onStart() {
  instance = this;
  engine().audio().globalVolume = soundOn(engine().store()) ? 1.0f : 0.0f;
  agent = object().getComponent<rk::NavAgent>();
  if (agent) agent->isStopped = true;
  if (gameplay::isRestart) {
    // A restarted level skips its intro before anything of it shows.
    skip();
    // Cleared once used, so that a later load plays its intro again unless a restart sets it anew.
    gameplay::isRestart = false;
    return;
  }
  // The three openings differ in where the phone rings: after a walk to the first or the second
  // spot, both begun at 3 seconds, or where the driver stands, at 5 seconds.
  switch (engine().random().range(0, 3)) {
    case 0:
      invoke("checkPhone", 3);
      break;
    case 1:
      invoke("checkPhone2", 5);
      break;
    default:
      invoke("checkPhone3", 3);
      break;
  }
}

void driverScript::setState(int state) {
  if (myAnim) myAnim->setInteger("state", state);
}

void driverScript::walkTo(rk::Vec3 target) {
  agent->isStopped = false;
  isOnce = true;
  setState(1);
  agent->setDestination(target);
}

void driverScript::checkPhone() {
  walkTo(destination);
}
void driverScript::checkPhone3() {
  walkTo(destination2);
}

void driverScript::onFrame() {
  if (!isOnce || !agent) return;
  if (agent->pathStatus() == rk::NavAgent::PathStatus::Complete &&
      agent->remainingDistance() <= 0.1f) {
    checkPhone2();
    // Ends the arrival check. Left set, it would start the ring again on each frame the driver
    // stands at the spot.
    isOnce = false;
  }
}

void driverScript::checkPhone2() {
  setState(0);
  phoneRing();
  screenPhone->setActive(true);
  hand->setActive(true);
  invoke("activeSellPhone", 0.7);
}

void driverScript::phoneRing() {
  if (soundOn(engine().store())) ringSource->play();
}

void driverScript::activeSellPhone() {
  if (auto voice = object().getComponent<rk::AudioSource>()) voice->volume = 0.25f;
  cellPhone->setActive(true);
  setState(2);
}

void driverScript::answerCall() {
  // An answer before the phone is out keeps the driver on the call.
  cancelInvoke("activeSellPhone");
  cellPhone->setActive(true);
  setState(5);
  ringSource->stop();
  hand->setActive(false);  // it goes with the answered ring
  // Counted from the answer, the light goes off and the first text shows at 2 seconds, the second
  // text at 2 + 3 = 5, and the intro ends at 2 + 7 = 9.
  invoke("lightOff", 2);
}

void driverScript::lightOff() {
  phoneLight->setActive(false);
  bgImg->setActive(true);
  text1->setActive(true);
  invoke("activeText2", 3);
  co = startRoutine(startGamePlay());
  routineStarted = true;
}

void driverScript::activeText2() {
  text2->setActive(true);
}

rk::Routine driverScript::startGamePlay() {
  co_await rk::waitSeconds(7);
  endIntro();
}

void driverScript::skip() {
  if (object().destroyRequested()) return;  // the intro has already ended
  // The handle is filled in by lightOff, so a skip before that step has no routine to stop.
  if (routineStarted) stopRoutine(co);
  endIntro();
}

void driverScript::endIntro() {
  gameplay& level = *gameplay::instace;
  level.fadeOut();
  cam->setActive(false);
  cam2->setActive(true);
  sittingDriver->setActive(true);
  fuelPoint->setActive(true);
  // Fuel burns only with this flag set and the engine running, so the engineOff that follows holds
  // the gauge until the engine runs again.
  start = true;
  level.engineOff();
  bgImg->setActive(false);
  text1->setActive(false);
  text2->setActive(false);
  // A skip while the phone rings leaves no phone screen or hand behind.
  screenPhone->setActive(false);
  hand->setActive(false);
  // Its pending timed steps go with it.
  engine().destroy(rk::Ref<rk::SceneObject>(object()));
}

}  // namespace rickshaw
