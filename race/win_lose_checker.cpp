#include "race/win_lose_checker.h"

#include "level/gameplay.h"
#include "platform/SceneObject.h"
#include "platform/Vehicle.h"
#include "race/MultiPlayer_Manager.h"

namespace rickshaw {

rk::Ref<win_lose_checker> win_lose_checker::instance;

RK_DESCRIBE(win_lose_checker, t) {}

void win_lose_checker::onStart() {
  instance = this;
  isPicked = false;
}

const char* win_lose_checker::outcome(bool opponentFirst, bool picked) {
  if (opponentFirst) return "lose";
  return picked ? "win" : "lose";
}

void win_lose_checker::stop(rk::VehicleController& vehicle) {
  vehicle.engineRunning = false;
  vehicle.controls.handbrake = 1;
  if (auto body = vehicle.body()) body->drag = 1;
}

// Both tests run on every entry, the opponent's first.
void win_lose_checker::onTriggerEnter(rk::Collider& other) {
  auto manager = MultiPlayer_Manager::instance;
  if (other.object().compareTag("AI")) {
    MultiPlayer_Manager::isOpponent = true;
    if (manager && manager->opponent)
      if (auto vehicle = manager->opponent->getComponent<rk::VehicleController>()) stop(*vehicle);
  }
  // Once decided, a rickshaw nudged out of the line and back in is not paid or failed again.
  if (other.object().compareTag("Player") && !complete) {
    complete = true;
    gameplay& level = *gameplay::instace;
    level.gamePlayAnimator->play("hideAnim");
    if (manager) manager->Race_Finished(outcome(MultiPlayer_Manager::isOpponent, isPicked));
    if (level.myPlayer) stop(*level.myPlayer);
  }
}

}  // namespace rickshaw
