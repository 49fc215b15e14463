/*
 * Picks one payout from the state of the scene, testing the cases in a fixed order so that a video
 * pays at most once. Cash comes first, then the failed level that gets nothing, then the revive,
 * and the pump is the fallback.
 */
#include "services/rewardedVideoPayout.h"

#include "fuel/fuelFilling.h"
#include "level/gameplay.h"
#include "state/progress.h"
#include "state/sceneNames.h"
#include "state/storedKeys.h"

namespace rickshaw {
namespace {

// An unset reference counts as not shown.
bool shown(const rk::Ref<rk::SceneObject>& o) {
  return o && o->activeInHierarchy();
}

void revive(rk::Engine& engine, gameplay& level) {
  level.hidePanels();
  // Comes after hidePanels so that the driving panel ends up active whatever that call hid.
  level.gamePlayPanel->setActive(true);
  engine.time().setTimeScale(1);
  level.isOnce = false;  // a later empty tank starts the out-of-fuel routine again
  level.fuelImg->fillAmount = 0.5f;
  level.myPlayer->engineRunning = true;
  if (soundOn(engine.store())) engine.audio().globalVolume = 1;
}

}  // namespace

void payRewardedVideo(rk::Engine& engine) {
  gameplay* level = gameplay::instace.get();
  // Tested before levelFailed, so a failed level still pays 500 while its fail panel is showing.
  const bool cash = engine.sceneName() == scene::mainmenu ||
                    (level && (shown(level->failPanel) || shown(level->pausePanel)));
  if (cash) {
    addCash(engine.store(), 500);
  } else if (level && level->levelFailed) {
    // A failed level is neither revived nor refilled.
  } else if (level && shown(level->continuePanel)) {
    revive(engine, *level);
  } else if (fuelFilling* pump = fuelFilling::instance.get()) {
    pump->videoReward();
  }
}

}  // namespace rickshaw
