#include "world/Increase_Speed.h"

#include "level/gameplay.h"
#include "platform/Physics.h"

namespace rickshaw {

RK_DESCRIBE(Increase_Speed, t) {}

namespace {
rk::VehicleController* playersVehicle() {
  if (!gameplay::instace || !gameplay::instace->myPlayer) return nullptr;
  return gameplay::instace->myPlayer.get();
}
}  // namespace

// Recorded once: leaving restores this value even while another zone still holds the rickshaw.
void Increase_Speed::onStart() {
  if (auto* v = playersVehicle()) defaultSpeed = v->maxSpeed;
}

void Increase_Speed::onTriggerEnter(rk::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  if (auto* v = playersVehicle()) v->maxSpeed = kZoneSpeed;
}

void Increase_Speed::onTriggerExit(rk::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  if (auto* v = playersVehicle()) v->maxSpeed = defaultSpeed;
}

}  // namespace rickshaw
