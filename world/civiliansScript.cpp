/*
 * Plays a chain of timed steps: contact starts the fall and pauses the walk, and the end of
 * contact schedules the recovery. Standing up comes two seconds after the exit and walking three
 * seconds later, five in all.
 */
#include "world/civiliansScript.h"

#include "platform/Animation.h"
#include "platform/Navigation.h"
#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(civiliansScript, t) {
  t.step("standUP", &civiliansScript::standUP);
  t.step("moveAgain", &civiliansScript::moveAgain);
}

void civiliansScript::onTriggerEnter(rk::Collider&) {
  object().getComponent<rk::ClipAnimation>()->crossFade("fall", 0.3f);
  object().getComponent<rk::PathMover>()->pause();
}

// Every exit gets its own get-up sequence; none is ever cancelled.
void civiliansScript::onTriggerExit(rk::Collider&) {
  invoke("standUP", 2);
}

void civiliansScript::standUP() {
  object().getComponent<rk::ClipAnimation>()->crossFade("stand", 0.1f);
  // Leaves time for the stand clip before the path resumes.
  invoke("moveAgain", 3);
}

void civiliansScript::moveAgain() {
  object().getComponent<rk::PathMover>()->resume();
  object().getComponent<rk::ClipAnimation>()->crossFade("walk", 0.2f);
}

}  // namespace rickshaw
