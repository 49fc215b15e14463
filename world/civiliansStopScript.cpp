/*
 * Pauses the pedestrian's walk while a collider stays in the volume and resumes it two seconds
 * after one leaves.
 */
#include "world/civiliansStopScript.h"

#include "platform/Animation.h"
#include "platform/Navigation.h"
#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(civiliansStopScript, t) {
  t.step("moveAgain", &civiliansStopScript::moveAgain);
}

// The animation and path mover are searched for upwards, because the volume may sit on a child
// object.
void civiliansStopScript::onTriggerStay(rk::Collider&) {
  object().getComponentInParent<rk::ClipAnimation>()->crossFade("idle", 0.3f);
  object().getComponentInParent<rk::PathMover>()->pause();
}

void civiliansStopScript::onTriggerExit(rk::Collider&) {
  invoke("moveAgain", 2);
}

void civiliansStopScript::moveAgain() {
  object().getComponentInParent<rk::PathMover>()->resume();
  object().getComponentInParent<rk::ClipAnimation>()->crossFade("walk", 0.2f);
}

}  // namespace rickshaw
