/*
 * Translates a scene name into the menu's static state: one function writes the mode flags and a
 * level slot, the other picks the key of the unlock counter. In both, a scene without a case of
 * its own falls back to the city's.
 */
#include "app/play/CareerSelection.h"

#include "level/gameplay.h"
#include "level/levelRules.h"
#include "state/menuManager.h"
#include "state/sceneNames.h"
#include "state/storedKeys.h"

namespace rickshaw::play {

void selectCareerLevel(std::string_view scene, int index) {
  menuManager::isNext = false;
  menuManager::freeMode = false;
  menuManager::highwayFreeMode = false;
  menuManager::multiPlayerMode = scene == scene::multiPlayer;
  menuManager::highwayMode = scene == scene::highway;
  menuManager::offroadMode = scene == scene::offroad;
  // Only one slot changes: "highway" with 4 sets highwayLevelNum to 4 and leaves the other three
  // as they were.
  if (scene == scene::highway)
    menuManager::highwayLevelNum = index;
  else if (scene == scene::offroad)
    menuManager::offroadLevelNum = index;
  else if (scene == scene::multiPlayer)
    menuManager::multiPlayerLevelNum = index;
  else
    menuManager::levelNum = index;
  gameplay::isRestart = false;
}

const char* unlockKeyOf(std::string_view scene) {
  // Races unlock through the race manager, not the level outcome.
  if (scene == scene::multiPlayer) return key::multiPlayerLevels;
  const auto rule = unlockRuleOf(scene);
  return rule ? rule->key : key::levels;
}

}  // namespace rickshaw::play
