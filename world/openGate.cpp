#include "world/openGate.h"

namespace rickshaw {

RK_DESCRIBE(openGate, t) {
  t.step("closeGate", &openGate::closeGate);
  t.field("gateAnim", &openGate::gateAnim);
  t.field("otherGate", &openGate::otherGate);
}

void openGate::onStart() {
  gateAnim->play("idle");
}

void openGate::onTriggerEnter(rk::Collider&) {
  gateAnim->play("gateAnimation");
  otherGate->setActive(false);
}

// A closing scheduled by an earlier exit still runs, even if something came in since.
void openGate::onTriggerExit(rk::Collider&) {
  invoke("closeGate", 3);
}

void openGate::closeGate() {
  gateAnim->play("closeGate");
  otherGate->setActive(true);
}

}  // namespace rickshaw
