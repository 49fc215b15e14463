/*
 * Hands the agent on its own object a single target at start and switches the animator's state.
 */
#include "world/navmesMover.h"

#include "platform/Transform.h"

namespace rickshaw {

RK_DESCRIBE(navmesMover, t) {
  t.field("destination", &navmesMover::destination);
  t.field("myAnim", &navmesMover::myAnim);
}

void navmesMover::onStart() {
  agent = object().getComponent<rk::NavAgent>();
  // The position is read only here, so a destination that moves later is not followed.
  agent->setDestination(destination->transform().position());
  myAnim->setInteger("state", 1);
}

}  // namespace rickshaw
