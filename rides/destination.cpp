/*
 * Plays a passenger's exit as a timed sequence: the agent gets its path but is held still while
 * the clip runs, and a timer later releases it.
 */
#include "rides/destination.h"

#include "platform/SceneObject.h"

namespace rickshaw {

RK_DESCRIBE(destination, t) {
  t.field("goal", &destination::goal);
  t.field("anim", &destination::anim);
  t.field("time", &destination::time).range(0, rk::kLongestSeconds);
  t.step("startWalk", &destination::startWalk).step("comeOut", &destination::comeOut);
}

void destination::onStart() {
  agent = object().getComponent<rk::NavAgent>();
  agent->setDestination(goal->transform().position());
  agent->isStopped = true;
  rk::ClipAnimation::State& out = anim->state("enteringCar");
  // Running backwards has to begin at the clip's end; from time 0 there would be nothing left to
  // rewind.
  out.speed = -1;
  out.time = out.length;
  anim->play("enteringCar");
  invoke("startWalk", 2.5);
}

void destination::startWalk() {
  // Blends over half a second while the agent already starts moving.
  anim->crossFade("walk", 0.5f);
  agent->isStopped = false;
}

void destination::comeOut() {}

}  // namespace rickshaw
