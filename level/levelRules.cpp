/*
 * Answers a level's per-scene questions by comparing the scene name with the known scene
 * constants. The level numbers and free-mode flags come from menuManager's shared state at each
 * call, so an answer follows the current choice. Completion and failure events go through one
 * builder, which adds the career name and drops free mode.
 */
#include "level/levelRules.h"

#include "state/menuManager.h"
#include "state/sceneNames.h"
#include "state/storedKeys.h"

namespace rickshaw {
namespace {

// The scene's part of an event name ("city" in "complete_city_level"); none outside the careers.
const char* careerName(std::string_view scene) {
  if (scene == scene::city) return "city";
  if (scene == scene::highway) return "highway";
  if (scene == scene::offroad) return "offroad";
  return nullptr;
}

std::optional<std::string> outcomeEvent(const char* outcome, std::string_view scene,
                                        int levelIndex) {
  const char* career = careerName(scene);
  // City and highway have a career name in free mode too, so the flag needs its own test.
  if (!career || isFreeMode(scene)) return std::nullopt;
  // City index 0 with "complete" gives "complete_city_level1"; the set-up events append the stored
  // number without adding 1.
  return std::string(outcome) + "_" + career + "_level" + std::to_string(levelIndex + 1);
}

}  // namespace

std::optional<int> levelIndexOf(std::string_view scene) {
  if (scene == scene::city) return menuManager::levelNum;
  if (scene == scene::highway) return menuManager::highwayLevelNum;
  if (scene == scene::offroad) return menuManager::offroadLevelNum;
  if (scene == scene::multiPlayer) return menuManager::multiPlayerLevelNum;
  return std::nullopt;
}

bool isFreeMode(std::string_view scene) {
  return (scene == scene::city && menuManager::freeMode) ||
         (scene == scene::highway && menuManager::highwayFreeMode);
}

float tankSeconds(std::string_view scene, float throttle) {
  // Tested before the scene, so idling, or a negative throttle, burns at the same rate everywhere.
  if (throttle < 0.1f) return 500;
  if (scene == scene::city) return 200;
  if (scene == scene::highway) return 300;
  return 250;
}

std::optional<unlockRule> unlockRuleOf(std::string_view scene) {
  // A counter at 8 may still rise to 9, but one at 9 stays.
  if (scene == scene::city) return unlockRule{key::levels, 8};
  if (scene == scene::highway) return unlockRule{key::highwaylevels, 8};
  if (scene == scene::offroad) return unlockRule{key::offroadLevels, 3};
  return std::nullopt;
}

std::optional<std::string> completionEvent(std::string_view scene, int levelIndex) {
  return outcomeEvent("complete", scene, levelIndex);
}

std::optional<std::string> failureEvent(std::string_view scene, int levelIndex) {
  return outcomeEvent("failed", scene, levelIndex);
}

std::optional<std::string> setUpEvent(std::string_view scene) {
  if (scene == scene::multiPlayer) return std::nullopt;
  if (scene == scene::city)
    return menuManager::freeMode ? std::string("gameplay_city_freemode")
                                 : "gameplay_city_level" + std::to_string(menuManager::levelNum);
  if (scene == scene::highway)
    return menuManager::highwayFreeMode
               ? std::string("gameplay_highway_freemode")
               : "gameplay_highway_level" + std::to_string(menuManager::highwayLevelNum);
  return std::string("gameplay_offroad");
}

const char* praiseText(int draw) {
  switch (draw) {
    case 0:
      return "GOOD JOB";
    case 1:
      return "FINE JOB";
    case 2:
      return "WELL DONE";
    // Draws 3 and 4 both end here, so five equally likely draws give this text two times in five.
    default:
      return "WELL PLAYED";
  }
}

}  // namespace rickshaw
