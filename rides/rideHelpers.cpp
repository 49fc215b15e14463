#include "rides/rideHelpers.h"

#include "fuel/fuelFilling.h"
#include "level/lookAtObj.h"
#include "platform/Engine.h"
#include "platform/Render.h"

namespace rickshaw {

void setDrawn(const rk::Ref<rk::SceneObject>& figure, bool drawn) {
  if (!figure) return;
  for (auto& r : figure->getComponentsInChildren<rk::Renderer>()) r->setEnabled(drawn);
}

void setLookAt(const rk::Ref<rk::SceneObject>& followCamera, bool on) {
  if (!followCamera) return;
  if (auto look = followCamera->getComponent<lookAtObj>()) look->setEnabled(on);
}

void straightenCameraAwayFromPump(const rk::Ref<rk::SceneObject>& followCamera) {
  fuelFilling* pump = fuelFilling::instance.get();
  if (!pump || pump->isReached || !followCamera) return;
  setLookAt(followCamera, false);
  followCamera->transform().setLocalRotation(rk::Quat{1, 0, 0, 0});
}

void destroyRouteLine(rk::Engine& engine) {
  engine.destroy(engine.findWithTag("path"));
}

void fillSeatedPassengers(rk::Engine& engine, std::vector<rk::Ref<rk::SceneObject>>& seats) {
  if (seats.size() < 2) seats.resize(2);
  // A point shown during the intro starts while the rickshaw, and its seats, are still hidden:
  // a seat not found then is looked for again when it is needed.
  if (!seats[0]) seats[0] = engine.findWithTag("passenger");
  if (!seats[1]) seats[1] = engine.findWithTag("passenger1");
}

}  // namespace rickshaw
