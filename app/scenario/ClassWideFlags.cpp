/*
 * Maps dotted text names to the addresses of the game's static flags and level numbers, so that a
 * fact can look one up by name. The table holds addresses, not values, so a row found once still
 * gives the current value after the game changes the flag. A row's int pointer tells numericFact
 * in the fact reader whether to compare it as a number.
 */
#include "app/scenario/ClassWideFlags.h"

#include "fuel/fuelFilling.h"
#include "intro/driverScript.h"
#include "level/gameplay.h"
#include "race/MultiPlayer_Manager.h"
#include "race/win_lose_checker.h"
#include "rides/activePickUpPoint.h"
#include "rides/distanceCalculator.h"
#include "state/menuManager.h"
#include "world/trigger.h"

namespace rickshaw::scenario {

const std::vector<ClassWideFlag>& classWideFlags() {
  // A number row passes nullptr for the flag and gives its address third; a true/false row stops
  // after two values, so its number pointer stays nullptr. Exactly one pointer is set in each row.
  static const std::vector<ClassWideFlag> flags = {
      {"menuManager.levelNum", nullptr, &menuManager::levelNum},
      {"menuManager.highwayLevelNum", nullptr, &menuManager::highwayLevelNum},
      {"menuManager.offroadLevelNum", nullptr, &menuManager::offroadLevelNum},
      {"menuManager.multiPlayerLevelNum", nullptr, &menuManager::multiPlayerLevelNum},
      {"menuManager.isNext", &menuManager::isNext},
      {"menuManager.freeMode", &menuManager::freeMode},
      {"menuManager.highwayFreeMode", &menuManager::highwayFreeMode},
      {"menuManager.offroadMode", &menuManager::offroadMode},
      {"menuManager.highwayMode", &menuManager::highwayMode},
      {"menuManager.multiPlayerMode", &menuManager::multiPlayerMode},
      {"gameplay.isRestart", &gameplay::isRestart},
      {"win_lose_checker.isPicked", &win_lose_checker::isPicked},
      {"driverScript.start", &driverScript::start},
      {"fuelFilling.startFilling", &fuelFilling::startFilling},
      {"activePickUpPoint.activePickPoint", &activePickUpPoint::activePickPoint},
      {"distanceCalculator.start_Calculate", &distanceCalculator::start_Calculate},
      {"MultiPlayer_Manager.isOpponent", &MultiPlayer_Manager::isOpponent},
      {"trigger.stopPlz", &trigger::stopPlz},
  };
  return flags;
}

// Matches the exact spelling, case included. The pointer leads into the static table, which is not
// changed once built, so callers may keep it.
const ClassWideFlag* classWideFlagNamed(const std::string& name) {
  for (const auto& f : classWideFlags())
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace rickshaw::scenario
