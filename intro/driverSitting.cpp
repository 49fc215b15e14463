#include "intro/driverSitting.h"

#include "level/gameplay.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Vehicle.h"
#include "rides/notificationView.h"
#include "state/menuManager.h"
#include "state/progress.h"
#include "state/sceneNames.h"
#include "state/storedKeys.h"

namespace rickshaw {

RK_DESCRIBE(driverSitting, t) {
  t.field("skipBtn", &driverSitting::skipBtn);
  t.field("goal", &driverSitting::goal);
  t.field("myAnim", &driverSitting::myAnim);
  t.field("players", &driverSitting::players);
  t.field("extraAuto", &driverSitting::extraAuto);
  t.field("drivers", &driverSitting::drivers);
  t.field("cam", &driverSitting::cam);
  t.field("followCam", &driverSitting::followCam);
  t.step("showDriver", &driverSitting::showDriver).step("startGame", &driverSitting::startGame);
}

const char* driverSitting::firstTip(const std::string& scene) {
  const bool fullTank = (scene == scene::city && menuManager::levelNum <= 1) ||
                        (scene == scene::highway && menuManager::highwayLevelNum <= 1) ||
                        (scene == scene::offroad && menuManager::offroadLevelNum <= 1);
  return fullTank ? kFollowTheMap : kFuelFirst;
}

void driverSitting::onStart() {
  skipBtn->setActive(false);
  agent = object().getComponent<rk::NavAgent>();
  agent->setDestination(goal);
  if (myAnim) myAnim->setInteger("state", 1);
}

void driverSitting::onFrame() {
  if (isOnce || agent->pathStatus() != rk::NavAgent::PathStatus::Complete ||
      agent->remainingDistance() > 0.05f)
    return;
  if (selectedRickshaw(engine().store()) == 5) invoke("showDriver", 1.75);
  if (myAnim) myAnim->setInteger("state", 3);
  isOnce = true;
  invoke("startGame", 2.5);
  agent->isStopped = true;
}

namespace {

// The figure tagged "driver" in the rickshaw, shown or not.
rk::Ref<rk::SceneObject> seatedDriverIn(rk::SceneObject& rickshaw) {
  if (rickshaw.compareTag("driver")) return rickshaw;
  for (const auto& child : rickshaw.children())
    if (auto found = seatedDriverIn(*child)) return found;
  return {};
}

}  // namespace

// Rickshaw 5 shows its seated driver before the hand-over. The drivable rickshaw that holds him is
// still hidden then, so he is looked for in it rather than among the shown objects.
void driverSitting::showDriver() {
  const auto c = static_cast<std::size_t>(selectedRickshaw(engine().store()));
  rk::Ref<rk::SceneObject> seated =
      c < players.size() && players[c] ? seatedDriverIn(*players[c]) : rk::Ref<rk::SceneObject>();
  if (!seated) seated = engine().findWithTag("driver");
  if (seated)
    if (auto r = seated->getComponentInChildren<rk::Renderer>()) r->setEnabled(true);
  if (auto walking = object().child(1))
    if (auto r = walking->getComponent<rk::Renderer>()) r->setEnabled(false);
}

void driverSitting::startGame() {
  gameplay& level = *gameplay::instace;
  const auto c = static_cast<std::size_t>(selectedRickshaw(engine().store()));
  level.fadeOut();
  followCam->setActive(true);
  drivers->setActive(false);
  cam->setActive(false);
  rk::SceneObject& rickshaw = *players.at(c);
  const rk::Transform& spot = extraAuto.at(0)->transform();
  rickshaw.transform().setPosition(spot.position());
  rickshaw.transform().setRotation(spot.localRotation());
  extraAuto.at(c)->setActive(false);
  rickshaw.setActive(true);
  if (auto vehicle = rickshaw.getComponent<rk::VehicleController>()) vehicle->engineSound = false;
  level.engineOff();
  notificationView& panel = *notificationView::instance;
  panel.viewNotification();
  panel.description->text = firstTip(engine().sceneName());
  // The first tip says to follow the map, and the map carries the route line and the stops'
  // markings: without it the first ride (the only one of the early levels) has no guidance.
  level.miniMapCanvas->setEnabled(true);
  level.hideSkip();
  engine().destroy(rk::Ref<rk::SceneObject>(object()));
}

}  // namespace rickshaw
