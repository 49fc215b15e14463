/*
 * Puts the static members that the game's classes share across scenes back to their starting
 * values: numbers to 0, flags to false, instances to empty. GameHost calls it before it creates
 * its engine.
 */
#include "app/host/ClassWideSlots.h"

#include "fuel/fuelFilling.h"
#include "intro/driverScript.h"
#include "level/gameplay.h"
#include "race/MultiPlayer_Manager.h"
#include "race/win_lose_checker.h"
#include "rides/activePickUpPoint.h"
#include "rides/distanceCalculator.h"
#include "rides/notificationView.h"
#include "rides/pickUpCall.h"
#include "rides/readyToGo.h"
#include "rides/readyToSit.h"
#include "rides/sit_in_AI.h"
#include "services/AdsManager.h"
#include "state/menuManager.h"
#include "world/trigger.h"

namespace rickshaw::host {

// Statics outlive the engine, so without this a second host in the same process would inherit the
// first one's chosen level and flags. Do not call it while a game runs, since the live
// controllers' instances would be emptied as well.
void resetClassWideSlots() {
  // The menu's selection.
  menuManager::levelNum = menuManager::highwayLevelNum = menuManager::offroadLevelNum =
      menuManager::multiPlayerLevelNum = 0;
  menuManager::isNext = menuManager::freeMode = menuManager::highwayFreeMode = false;
  menuManager::offroadMode = menuManager::highwayMode = menuManager::multiPlayerMode = false;
  // Each slot is named by hand; one that is left out keeps its value from the game before.
  gameplay::isRestart = false;
  // Flags one scene leaves for the next.
  driverScript::start = false;
  fuelFilling::startFilling = false;
  activePickUpPoint::activePickPoint = false;
  distanceCalculator::start_Calculate = false;
  MultiPlayer_Manager::isOpponent = false;
  win_lose_checker::isPicked = false;
  trigger::stopPlz = false;
  // The instances; the objects of an engine that is gone read absent anyway.
  menuManager::instance = {};
  gameplay::instace = {};
  driverScript::instance = {};
  fuelFilling::instance = {};
  activePickUpPoint::instance = {};
  distanceCalculator::instance = {};
  notificationView::instance = {};
  pickUpCall::instance = {};
  readyToGo::instance = {};
  readyToSit::instance = {};
  sit_in_AI::instance = {};
  MultiPlayer_Manager::instance = {};
  win_lose_checker::instance = {};
  AdsManager::Instance = {};
}

}  // namespace rickshaw::host
