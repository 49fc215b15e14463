/*
 * Sets the animator's integer "state" to 1 when a collider tagged "Player" enters and to 2 when it
 * leaves.
 */
#include "world/GateScript.h"

#include "platform/Physics.h"
#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(GateScript, t) {
  t.field("anim", &GateScript::anim);
}

void GateScript::onTriggerEnter(rk::Collider& other) {
  if (other.object().compareTag("Player")) anim->setInteger("state", 1);
}

void GateScript::onTriggerExit(rk::Collider& other) {
  if (other.object().compareTag("Player")) anim->setInteger("state", 2);
}

}  // namespace rickshaw
