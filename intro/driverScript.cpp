#include "intro/driverScript.h"

#include "platform/SceneObject.h"

namespace rickshaw {

rk::Ref<driverScript> driverScript::instance;

RK_DESCRIBE(driverScript, t) {
  t.step("answerCall", &driverScript::answerCall).step("skip", &driverScript::skip);
}

void driverScript::onCreate() {
  instance = this;
  start = false;  // a new scene's intro has not ended yet
}

// The call and its skip are built with the intro.
void driverScript::answerCall() {}
void driverScript::skip() {}

}  // namespace rickshaw
